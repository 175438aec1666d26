import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { openClient } from "./support/accounts";
import { oneTimeCode, timeLeftInStep } from "../support/one-time-code";
import { fillRegistration, signInOnPage, storedSignIn, toast, waitForPath } from "./support/account-pages";
import { launchChromium } from "./support/browser";
import { newAccount, registerAndSignIn, storeSignIn } from "./support/frame-session";
import { createProject } from "./support/projects";
import { E2E_WEB_URL } from "./support/ports";
import {
  bearer,
  createOrganization,
  mailedLink,
  organizations,
  serviceCall,
  type Account,
} from "./support/service-api";

// The account and organization settings and the organization switcher in
// Chromium against the reference service.

let browser: Browser;
const contexts: BrowserContext[] = [];

async function open(path: string, token: string, tenantId: string): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  contexts.push(context);
  await storeSignIn(context, { token, tenantId, "app-theme": "light" });
  const page = await context.newPage();
  await page.goto(`${E2E_WEB_URL}${path}`);
  await page.getByRole("heading", { level: 1 }).first().waitFor();
  return page;
}

const asMember = (token: string, tenantId: string) => ({ ...bearer(token), "X-TENANT-ID": tenantId });

async function permissionsOf(token: string, tenantId: string): Promise<string[] | "refused"> {
  try {
    return (await serviceCall<{ permissions: string[] }>("GET", "/members/me", undefined, asMember(token, tenantId)))
      .permissions;
  } catch {
    return "refused";
  }
}

const identity = (token: string) =>
  serviceCall<{ twoFactorEnabled: boolean }>("GET", "/account/info", undefined, bearer(token));

const rows = (page: Page, list: "members" | "invites") => page.getByRole("list", { name: list }).getByRole("listitem");

async function openMembersTab(page: Page, tab: "Members" | "Pending Invites") {
  await page.getByRole("button", { name: "Members" }).click();
  await page.getByRole("tab", { name: tab }).click();
}

async function projectTitles(page: Page): Promise<string[]> {
  await page.getByTestId("project-card").first().waitFor();
  return page.getByTestId("project-card").getByRole("heading").allInnerTexts();
}

describe("settings in Chromium", () => {
  beforeAll(async () => {
    browser = await launchChromium();
  });
  afterAll(async () => {
    for (const context of contexts) await context.close();
    await browser?.close();
  });

  it("switches two-factor sign-in on with a code of the shown key, signs in with a code, and switches it off", async () => {
    const account = newAccount("Tess", "Twofactor");
    const token = await registerAndSignIn(account);
    const tenantId = await createOrganization(token, "Twofactor Org");
    const page = await open("/account/settings", token, tenantId);
    const setupReads: string[] = [];
    page.on("request", (request) => {
      if (request.method() === "GET" && request.url().endsWith("/account/2fa/setup")) setupReads.push(request.url());
    });

    await page.getByRole("button", { name: "Security" }).click();
    await page.getByRole("button", { name: "Enable" }).click();
    const key = await page.getByTestId("two-factor-key").innerText();
    await page.getByRole("button", { name: "Continue" }).click();
    // Escape keeps the step, and the reopened wizard keeps the secret already scanned.
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Enable" }).click();
    await page.getByText("Enter the six-digit code from your authenticator app.").waitFor();
    expect(setupReads).toHaveLength(1);
    const code = page.getByRole("dialog").locator("input");
    // A wrong code first (one no step near now has): the alert, then the right code goes on.
    const near = [-60_000, -30_000, 0, 30_000, 60_000].map((shift) => oneTimeCode(key, Date.now() + shift));
    await code.pressSequentially(["000000", "111111", "222222"].find((wrong) => !near.includes(wrong))!);
    await page.getByRole("button", { name: "Verify setup" }).click();
    await page.getByText("Given TOTP-code is invalid, please try again.").waitFor();
    for (let typed = 0; typed < 6; typed++) await code.press("Backspace");
    // Each code is accepted once and only after an earlier step's: set-up, sign-in
    // and disabling take three successive steps around now. The set-up's, the step
    // before now, holds only until the current step ends: leave it time to arrive.
    await timeLeftInStep(10_000);
    const now = Date.now();
    const [forSetUp, forSignIn, forDisabling] = [now - 30_000, now, now + 30_000].map((at) => oneTimeCode(key, at));
    const right = forSetUp!;
    await code.pressSequentially(right);
    await page.getByRole("button", { name: "Verify setup" }).click();
    expect(await page.getByLabel("Recovery sentence").inputValue()).toMatch(/\w+ \w+/);
    // Escape at the last step finishes: the code is already active.
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Disable" }).waitFor();
    // Switching two-factor sign-in ends every other session: ask with the window's own.
    const windowToken = () => page.evaluate(() => localStorage.getItem("token") ?? "");
    expect((await identity(await windowToken())).twoFactorEnabled).toBe(true);

    await page.getByTestId("user-menu-trigger").click();
    await page.getByRole("menuitem", { name: "Log out" }).click();
    await signInOnPage(page, account);
    await page.getByLabel("One-time password").pressSequentially(forSignIn!);
    await page.getByRole("button", { name: "Sign in" }).click();
    await waitForPath(page, "/projects");

    await page.getByTestId("user-menu-trigger").click();
    await page.getByRole("menuitem", { name: "Settings" }).click();
    await page.getByRole("button", { name: "Security" }).click();
    await page.getByRole("button", { name: "Disable" }).click();
    await page.getByRole("dialog").locator("input").pressSequentially(forDisabling!);
    await page.getByRole("button", { name: "Disable 2FA" }).click();
    await page.getByRole("button", { name: "Enable" }).waitFor();
    expect((await identity(await windowToken())).twoFactorEnabled).toBe(false);
  });

  it("applies and keeps the chosen theme, and never deletes the account", async () => {
    const token = await registerAndSignIn(newAccount("Theo", "Theme"));
    const page = await open("/account/settings", token, await createOrganization(token, "Theme Org"));
    expect(await page.getByRole("button", { name: "Delete" }).isDisabled()).toBe(true);
    // Nothing there moves on its own: an endless animation has the window painted every frame while it shows.
    const endless = await page.evaluate(
      () => document.getAnimations().filter((a) => a.effect?.getTiming().iterations === Infinity).length,
    );
    expect(endless).toBe(0);
    await page.getByRole("button", { name: "Appearance" }).click();
    expect(await page.getByRole("radio", { name: "Light" }).getAttribute("aria-checked")).toBe("true");
    await page.getByRole("radio", { name: "Dark" }).click();
    expect(await page.evaluate(() => document.documentElement.className)).toContain("dark");
    await page.reload();
    await page.getByRole("button", { name: "Appearance" }).click();
    expect(await page.getByRole("radio", { name: "Dark" }).getAttribute("aria-checked")).toBe("true");
    expect(await page.evaluate(() => document.documentElement.className)).toContain("dark");
  });

  it("renames the organization, invites through the outbox link, changes the new member's role and removes them", async () => {
    const ownerToken = await registerAndSignIn(newAccount("Olga", "Owner"));
    const tenantId = await createOrganization(ownerToken, "Before Rename");
    const page = await open("/organization/settings", ownerToken, tenantId);

    const name = page.getByLabel("Name");
    await page.waitForFunction(() => (document.querySelector("#organization-name") as HTMLInputElement)?.value !== "");
    expect(await name.inputValue()).toBe("Before Rename");
    await name.fill("After Rename");
    await page.getByRole("button", { name: "Save" }).click();
    expect(await toast(page, "Successfully updated tenant")).toContain("Successful");
    expect((await organizations(ownerToken)).map((o) => o.name)).toEqual(["After Rename"]);
    await page.getByTestId("current-organization").filter({ hasText: "After Rename" }).waitFor();

    const invitee: Account = newAccount("Ivy", "Invitee");
    await openMembersTab(page, "Members");
    await page.getByRole("button", { name: "Invite" }).click();
    await page.getByLabel("Emails").fill(invitee.email);
    await page.getByLabel("Emails").press("Enter");
    await page.getByRole("button", { name: "Send invites" }).click();
    expect(await toast(page, "Successfully created invite")).toContain("Success");
    await page.getByRole("tab", { name: "Pending Invites" }).click();
    await rows(page, "invites").filter({ hasText: invitee.email }).waitFor();

    // The invitee opens the mailed link in their own window and registers through it.
    const { context, page: theirs } = await openClient(browser, "/login");
    contexts.push(context);
    await theirs.getByRole("heading", { name: "Login" }).waitFor();
    await theirs.evaluate((link) => window.__handOver(link), await mailedLink(invitee.email));
    await fillRegistration(theirs, invitee, { email: false });
    await theirs.getByRole("button", { name: "Create an account" }).click();
    await waitForPath(theirs, "/login");
    await signInOnPage(theirs, invitee);
    await waitForPath(theirs, "/projects");
    const inviteeToken = (await storedSignIn(theirs)).token!;
    expect(await permissionsOf(inviteeToken, tenantId)).not.toContain("project:create");

    await page.reload();
    await openMembersTab(page, "Members");
    const row = rows(page, "members").filter({ hasText: invitee.email });
    await row.waitFor();
    await row.getByRole("combobox").click();
    await page.getByPlaceholder("Search role...").fill("proj manager");
    await page.getByRole("option", { name: /Project Manager/ }).click();
    expect(await toast(page, "Successfully updated member")).toContain("Successful");
    await page.keyboard.press("Escape");
    expect(await row.getByRole("combobox").innerText()).toBe("Project Manager");
    expect(await permissionsOf(inviteeToken, tenantId)).toContain("project:create");

    await row.getByRole("button", { name: `Remove ${invitee.firstName} ${invitee.lastName}` }).click();
    await page.getByRole("alertdialog").getByText(`${invitee.firstName} ${invitee.lastName}`).waitFor();
    await page.getByRole("button", { name: "Yes, revoke" }).click();
    expect(await toast(page, "Successfully deleted a member")).toContain("Success");
    await row.waitFor({ state: "detached" });
    expect(await permissionsOf(inviteeToken, tenantId)).toBe("refused");
  });

  it("pages through more than ten invitations and revokes one", async () => {
    const ownerToken = await registerAndSignIn(newAccount("Pia", "Pager"));
    const tenantId = await createOrganization(ownerToken, "Paging Org");
    const emails = Array.from({ length: 11 }, (_, index) => `guest${index}-${Date.now()}@example.com`);
    await serviceCall("POST", "/invites", { emails }, asMember(ownerToken, tenantId));
    const page = await open("/organization/settings", ownerToken, tenantId);

    await openMembersTab(page, "Pending Invites");
    await rows(page, "invites").nth(9).waitFor();
    expect(await rows(page, "invites").count()).toBe(10);
    await page.getByRole("button", { name: "2", exact: true }).click();
    await page.waitForFunction(() => document.querySelectorAll('[aria-label="invites"] li').length === 1);
    const last = rows(page, "invites").first();
    const receiver = (await last.innerText()).split("\n").find((line) => line.endsWith("@example.com"))!;

    await last.getByRole("button", { name: `Revoke ${receiver}` }).click();
    await page.getByRole("button", { name: "Yes, revoke" }).click();
    expect(await toast(page, "Successfully deleted a invite")).toContain("Success");
    const left = await serviceCall<{ data: { receiver: string }[]; totalRecords: number }>(
      "GET",
      "/invites?pageIndex=1&pageSize=20",
      undefined,
      asMember(ownerToken, tenantId),
    );
    expect(left.totalRecords).toBe(10);
    expect(left.data.map((invite) => invite.receiver)).not.toContain(receiver);
  });

  it("switches between two organizations, each with its own projects, and deletes them one after the other", async () => {
    const token = await registerAndSignIn(newAccount("Sam", "Switcher"));
    const first = await createOrganization(token, "First Org");
    const second = await createOrganization(token, "Second Org");
    await createProject(token, first, { title: "Alpha of First" });
    await createProject(token, second, { title: "Beta of Second" });
    const page = await open("/projects", token, first);

    expect(await projectTitles(page)).toEqual(["Alpha of First"]);
    await page.getByRole("button", { name: "Switch organization" }).click();
    await page.getByRole("menuitem", { name: "Second Org" }).click();
    await page.getByText("Beta of Second").waitFor();
    expect(await projectTitles(page)).toEqual(["Beta of Second"]);
    expect((await storedSignIn(page)).tenantId).toBe(second);
    expect(await page.getByTestId("current-organization").innerText()).toBe("Second Org");

    // Deleting the current organization lands on the one left, then on onboarding.
    await page.goto(`${E2E_WEB_URL}/organization/settings`);
    await page.getByRole("button", { name: "Delete" }).click();
    await page.getByRole("button", { name: "Confirm" }).click();
    expect(await toast(page, "Successfully deleted a tenant")).toContain("Success");
    await waitForPath(page, "/projects");
    expect(await projectTitles(page)).toEqual(["Alpha of First"]);
    expect((await storedSignIn(page)).tenantId).toBe(first);

    await page.goto(`${E2E_WEB_URL}/organization/settings`);
    await page.getByRole("button", { name: "Delete" }).click();
    await page.getByRole("button", { name: "Confirm" }).click();
    await waitForPath(page, "/onboarding");
    expect(await organizations(token)).toEqual([]);
  });
});
