import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { launchChromium } from "./support/browser";
import { E2E_SERVICE_URL, E2E_WEB_URL } from "./support/ports";

// The client core's sign-in and permission calls from a real page against the
// real reference service (the run fails without its binary).

let browser: Browser;
let context: BrowserContext;
let page: Page;
const stamp = `${Date.now()}-${Math.floor(Math.random() * 1e6)}`;
const owner = {
  email: `owner-${stamp}@example.com`,
  password: "Correct-horse-9!",
  firstName: "Olive",
  lastName: "Owner",
};
const member = {
  email: `member-${stamp}@example.com`,
  password: "Correct-horse-9!",
  firstName: "Mel",
  lastName: "Member",
};

async function captchaToken(): Promise<string> {
  const answer = await fetch(`${E2E_SERVICE_URL}/captcha/token`, { method: "POST" });
  return ((await answer.json()) as { token: string }).token;
}

async function register(account: typeof owner, inviteCode?: string) {
  const cfTurnstileToken = await captchaToken();
  return page.evaluate(
    ([a, cf, code]) =>
      window.coreHarness.AuthProvider.register({
        ...a,
        acceptedTermsOfService: true,
        cfTurnstileToken: cf,
        inviteCode: code,
      }),
    [account, cfTurnstileToken, inviteCode] as const,
  );
}

async function login(account: { email: string; password: string }) {
  const cfTurnstileToken = await captchaToken();
  return page.evaluate(
    ([a, cf]) =>
      window.coreHarness.AuthProvider.login({
        email: a.email,
        password: a.password,
        oneTimePassword: "",
        cfTurnstileToken: cf,
      }),
    [account, cfTurnstileToken] as const,
  );
}

const check = () => page.evaluate(() => window.coreHarness.AuthProvider.check());
const can = (resource: string, action: string) =>
  page.evaluate(([r, a]) => window.coreHarness.AccessControlProvider.can({ resource: r, action: a }), [
    resource,
    action,
  ] as const);

describe("client core against the reference service", () => {
  beforeAll(async () => {
    browser = await launchChromium();
    context = await browser.newContext();
    page = await context.newPage();
    await page.goto(`${E2E_WEB_URL}/harness/core.html`);
    await page.locator("#ready[data-ready=yes]").waitFor();
  });
  afterAll(async () => {
    await browser?.close();
  });

  it("registers, signs in, passes the check and reads the identity", async () => {
    expect(await register(owner)).toMatchObject({ success: true, redirectTo: "/login" });
    expect(await check()).toEqual({ authenticated: false, redirectTo: "/login" });

    expect(await login(owner)).toEqual({ success: true, redirectTo: "/" });
    expect(await page.evaluate(() => localStorage.getItem("token"))).toMatch(/.+/);
    expect(await check()).toEqual({ authenticated: true });
    expect(await page.evaluate(() => window.coreHarness.AuthProvider.getIdentity())).toMatchObject({
      firstName: "Olive",
      lastName: "Owner",
      email: owner.email,
      twoFactorEnabled: false,
    });
  });

  it("reports a refused sign-in with the service's detail and a duplicate registration with its detail", async () => {
    const refused = await login({ email: owner.email, password: "wrong-password-1" });
    expect(refused.success).toBe(false);
    expect(refused.error).toEqual({ name: expect.stringMatching(/.+/), message: "Failed to login." });
    const again = await register(owner);
    expect(again).toEqual({
      success: false,
      error: { name: "Failed to register", message: expect.stringMatching(/.+/) },
    });
  });

  it("answers can for the owner, a member and without an organization", async () => {
    expect(await login(owner)).toMatchObject({ success: true });
    expect(await can("project", "create")).toEqual({ can: false });

    const cfTurnstileToken = await captchaToken();
    const tenant = await page.evaluate(
      (cf) =>
        window.coreHarness.DataProvider.create({
          resource: "tenants",
          variables: { name: "Loopback Org", cfTurnstileToken: cf },
        }),
      cfTurnstileToken,
    );
    const tenantId = String((tenant.data as { id: string | number }).id);
    await page.evaluate((id) => window.coreHarness.SignInStore.setTenantId(id), tenantId);
    for (const [resource, action] of [
      ["tenant", "delete"],
      ["budget-request", "approve"],
      ["anything", "at-all"],
    ]) {
      expect(await can(resource!, action!)).toEqual({ can: true });
    }

    await page.evaluate(
      (email) => window.coreHarness.DataProvider.create({ resource: "invites", variables: { emails: [email] } }),
      member.email,
    );
    const outbox = (await (
      await fetch(`${E2E_SERVICE_URL}/dev/outbox?to=${encodeURIComponent(member.email)}`)
    ).json()) as {
      data: { link: string }[];
    };
    const code = outbox.data.at(-1)!.link.match(/register\/invite\/([^?]+)/)![1]!;
    expect(await register(member, decodeURIComponent(code))).toMatchObject({ success: true });

    expect(await page.evaluate(() => window.coreHarness.AuthProvider.logout())).toEqual({
      success: true,
      redirectTo: "/login",
    });
    expect(await check()).toMatchObject({ authenticated: false });
    expect(await login(member)).toMatchObject({ success: true });
    await page.evaluate((id) => window.coreHarness.SignInStore.setTenantId(id), tenantId);
    expect(await can("budget-request", "create")).toEqual({ can: true });
    expect(await can("project", "create")).toEqual({ can: false });
    expect(await can("budget-request", "approve")).toEqual({ can: false });
    expect(await can("Budget-request", "Create")).toEqual({ can: false });

    await page.evaluate(() => localStorage.removeItem("tenantId"));
    expect(await can("budget-request", "create")).toEqual({ can: false });
  });
});
