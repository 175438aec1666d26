import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser } from "playwright-core";
import { launchChromium } from "./support/browser";
import { E2E_SERVICE_URL } from "./support/ports";
import { openClient } from "./support/accounts";
import {
  createOrganization,
  invite,
  mailedLink,
  newAccount,
  registerThroughApi,
  signInThroughApi,
} from "./support/service-api";
import {
  captchaSolved,
  expectSignedIn,
  fillRegistration,
  signInOnPage,
  storedSignIn,
  toast,
  waitForPath,
} from "./support/account-pages";

// The account journeys that leave the client and come back through a tamiro://
// link: an invitation and a password reset from the service's outbox, and the
// Google stand-in. Each link reaches the page as the host hands it over.

let browser: Browser;

describe("account links against the reference service", () => {
  beforeAll(async () => {
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
  });

  it("registers through an invitation from the outbox and signs in into the inviting organization", async () => {
    const owner = newAccount("inviter");
    await registerThroughApi(owner);
    const ownerToken = await signInThroughApi(owner);
    const tenantId = await createOrganization(ownerToken, "Inviting Org");
    const invitee = newAccount("invitee");
    await invite(ownerToken, tenantId, invitee.email);
    const link = await mailedLink(invitee.email);
    expect(link).toMatch(/^tamiro:\/\/register\/invite\/[^/?]+\?email=/);

    const { context, page } = await openClient(browser, "/login");
    await page.getByRole("heading", { name: "Login" }).waitFor();
    await page.evaluate((l) => window.__handOver(l), link);
    await page.getByRole("heading", { name: "Create new account" }).waitFor();
    expect(new URL(page.url()).pathname).toMatch(/^\/register\/invite\//);
    const email = page.getByLabel("* Email");
    expect(await email.inputValue()).toBe(invitee.email);
    expect(await email.getAttribute("readonly")).not.toBeNull();

    await fillRegistration(page, invitee, { email: false });
    await page.getByRole("button", { name: "Create an account" }).click();
    expect(await toast(page, "Registration Successful")).toContain("You have successfully registered.");
    await waitForPath(page, "/login");

    await signInOnPage(page, invitee);
    await waitForPath(page, "/projects");
    expect((await storedSignIn(page)).tenantId).toBe(tenantId);
    await context.close();
  });

  it("resets a forgotten password with the mailed link and signs in with the new one", async () => {
    const account = newAccount("forgetful");
    await registerThroughApi(account);
    const { context, page } = await openClient(browser, "/login");
    await page.getByRole("link", { name: "Forgot your password?" }).click();
    await page.getByRole("heading", { name: "Forgotten password" }).waitFor();
    await page.getByLabel("* Email").fill(account.email);
    await captchaSolved(page);
    await page.getByRole("button", { name: "Submit" }).click();
    expect(await toast(page, "Successfully requested password reset")).toContain("Please navigate to your email inbox");
    await waitForPath(page, "/login");

    const link = await mailedLink(account.email);
    expect(link).toMatch(/^tamiro:\/\/change-password\/[^/?]+$/);
    await page.evaluate((l) => window.__handOver(l), link);
    await page.getByRole("heading", { name: "Change password" }).waitFor();
    const renewed = { ...account, password: "Brand-new-pass-7?" };
    await page.getByLabel("* Email").fill(account.email);
    await page.getByLabel("* New password").fill(renewed.password);
    await page.getByRole("button", { name: "Show password" }).click();
    expect(await page.getByLabel("* New password").getAttribute("type")).toBe("text");
    await page.getByRole("button", { name: "Update" }).click();
    expect(await toast(page, "Successfully changed password")).toContain(
      "You have successfully updated your password.",
    );
    await waitForPath(page, "/login");

    await signInOnPage(page, account);
    expect(await toast(page, "Failed to login.")).toContain("incorrect");
    await page.getByLabel("Password", { exact: true }).fill(renewed.password);
    await captchaSolved(page);
    await page.getByRole("button", { name: "Sign in" }).click();
    await waitForPath(page, "/onboarding");
    await context.close();
  });

  it("signs in through the Google stand-in, coming back through the login-callback link", async () => {
    const { context, page } = await openClient(browser, "/login?to=%2Fprojects");
    await page.getByRole("heading", { name: "Login" }).waitFor();
    await page.getByRole("button", { name: "Google" }).click();
    await expect.poll(() => page.evaluate(() => window.__hostOpened.length)).toBe(1);
    const opened = await page.evaluate(() => window.__hostOpened[0]!);
    expect(opened.startsWith(`${E2E_SERVICE_URL}/account/login/google/authorize?state=`)).toBe(true);
    // The sign-in screen stays while the browser does its part.
    await page.getByRole("heading", { name: "Login" }).waitFor();

    const systemBrowser = await context.newPage();
    await systemBrowser.goto(opened);
    const person = newAccount("google");
    await systemBrowser.getByLabel("E-mail").fill(person.email);
    await systemBrowser.getByLabel("First name").fill("Grace");
    await systemBrowser.getByLabel("Last name").fill("Hopper");
    const [answer] = await Promise.all([
      systemBrowser.waitForResponse(
        (r) => r.url().includes("/account/login/google/authorize") && r.request().method() === "POST",
      ),
      systemBrowser.getByRole("button", { name: "Continue" }).click(),
    ]);
    const callback = answer.headers().location ?? "";
    expect(callback).toMatch(/^tamiro:\/\/login-callback\?token=.+/);
    await systemBrowser.close();

    await page.evaluate((l) => window.__handOver(l), callback);
    await waitForPath(page, "/onboarding");
    const stored = await storedSignIn(page);
    expectSignedIn(stored);
    expect(stored.token).toBe(new URL(callback.replace("tamiro://", "http://x/")).searchParams.get("token"));
    await context.close();
  });

  it("stores nothing from a login-callback link that this window did not start, and says so", async () => {
    const { context, page } = await openClient(browser, "/login");
    await page.getByRole("heading", { name: "Login" }).waitFor();
    await page.evaluate(() => window.__handOver("tamiro://login-callback?token=forged.by.someone"));
    expect(await toast(page, "Sign-in link refused")).toContain("not started from this window");
    await waitForPath(page, "/login");
    expect((await storedSignIn(page)).token).toBeNull();
    await context.close();
  });
});
