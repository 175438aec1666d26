import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser } from "playwright-core";
import { launchChromium } from "./support/browser";
import { E2E_SERVICE_URL } from "./support/ports";
import { enableTwoFactor, openClient } from "./support/accounts";
import { oneTimeCode } from "../support/one-time-code";
import { newAccount, organizations, registerThroughApi, signInThroughApi } from "./support/service-api";
import {
  captchaSolved,
  expectSignedIn,
  openToasts,
  fillRegistration,
  signInOnPage,
  storedSignIn,
  toast,
  waitForPath,
} from "./support/account-pages";

// The account screens in Chromium against the reference service and its
// captcha stand-in (the run fails without the service binary).

let browser: Browser;

describe("account screens against the reference service", () => {
  beforeAll(async () => {
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
  });

  it("registers, signs in, lands on onboarding, creates an organization and reaches the projects", async () => {
    const account = newAccount("newcomer");
    const { context, page } = await openClient(browser, "/");
    await waitForPath(page, "/login");
    await page.getByRole("link", { name: "Get started" }).click();
    await page.getByRole("heading", { name: "Create administrator account" }).waitFor();
    await fillRegistration(page, account, { email: true });
    await page.getByRole("button", { name: "Create an account" }).click();
    expect(await toast(page, "Registration Successful")).toContain("You have successfully registered.");
    await waitForPath(page, "/login");

    await signInOnPage(page, account);
    await waitForPath(page, "/onboarding");
    await page.getByRole("heading", { name: "Onboarding" }).waitFor();
    expect(await page.getByTestId("sidebar-toggle").count()).toBe(0);

    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("Organization Name is required").waitFor();
    await page.getByLabel("* Organization Name").fill("Newcomer Works");
    await captchaSolved(page);
    await page.getByRole("button", { name: "Next" }).click();
    expect(await toast(page, "Successfully created tenant")).toContain("Success");
    await waitForPath(page, "/projects");

    const [organization] = await organizations(await signInThroughApi(account));
    const stored = await storedSignIn(page);
    expectSignedIn(stored);
    expect(stored.tenantId).toBe(organization!.id);
    await context.close();
  });

  it("asks for the one-time code of an account with two-factor sign-in and signs in with it", async () => {
    const account = newAccount("twofactor");
    await registerThroughApi(account);
    const key = await enableTwoFactor(await signInThroughApi(account));
    const { context, page } = await openClient(browser, "/login");

    await signInOnPage(page, account);
    const code = page.getByLabel("One-time password");
    await code.waitFor();
    expect(await page.getByLabel("Email").isVisible()).toBe(false);
    expect(await openToasts(page).count()).toBe(0);

    // Letters are ignored and a seventh digit finds no room: at most it takes the last box.
    const current = oneTimeCode(key);
    await code.pressSequentially(`x${current}`);
    expect(await code.inputValue()).toBe(current);
    await code.press("9");
    expect(await code.inputValue()).toMatch(new RegExp(`^${current.slice(0, 5)}\\d$`));
    await code.press("Backspace");
    await code.press(current.slice(-1));
    expect(await code.inputValue()).toBe(current);
    await captchaSolved(page);
    await page.getByRole("button", { name: "Sign in" }).click();
    await waitForPath(page, "/onboarding");
    expectSignedIn(await storedSignIn(page));
    await context.close();
  });

  it("shows Failed to login. with the service's detail for a wrong password, and signs in on the next try", async () => {
    const account = newAccount("mistyped");
    await registerThroughApi(account);
    const { context, page } = await openClient(browser, "/login");
    await signInOnPage(page, { email: account.email, password: "Wrong-horse-9!" });
    expect(await toast(page, "Failed to login.")).toContain("The e-mail address or password is incorrect.");
    expect(new URL(page.url()).pathname).toBe("/login");
    expect((await storedSignIn(page)).token).toBeNull();

    // The captcha was reset after the attempt: a fresh token arrives and the next try goes through.
    await page.getByLabel("Password", { exact: true }).fill(account.password);
    await captchaSolved(page);
    await page.getByRole("button", { name: "Sign in" }).click();
    await waitForPath(page, "/onboarding");
    await context.close();
  });

  it("says so when the service cannot be reached, and clears busy", async () => {
    const account = newAccount("offline");
    await registerThroughApi(account);
    const { context, page } = await openClient(browser, "/login");
    await page.getByRole("heading", { name: "Login" }).waitFor();
    // The service goes away: every connection to it is refused from now on.
    await page.route(`${E2E_SERVICE_URL}/**`, (route) => route.abort("connectionrefused"));
    await page.getByLabel("Email").fill(account.email);
    await page.getByLabel("Password", { exact: true }).fill(account.password);
    await page.getByRole("button", { name: "Sign in" }).click();
    expect(await toast(page, "Failed to login.")).toContain(
      "Can't reach the Tamiro service. Check your connection and try again.",
    );
    const button = page.getByRole("button", { name: "Sign in" });
    await expect.poll(() => button.isEnabled()).toBe(true);
    expect(await button.getAttribute("aria-busy")).toBeNull();
    await context.close();
  });

  it("shows the rules' messages in the browser and sends nothing", async () => {
    const { context, page } = await openClient(browser, "/register");
    await page.getByRole("heading", { name: "Create administrator account" }).waitFor();
    const sent: string[] = [];
    page.on("request", (request) => {
      if (request.method() === "POST" && !request.url().includes("/captcha/")) sent.push(request.url());
    });
    await page.getByLabel("* Password").fill("Abcdefgh1@ex.com");
    await page.getByLabel("* Email").fill("Abcdefgh1@ex.com");
    await page.getByRole("button", { name: "Create an account" }).click();
    await page.getByText("Your password and email cannot be the same value.").waitFor();
    await page.getByText("First Name is required").waitFor();
    expect(await page.evaluate(() => document.activeElement?.id)).toBe("firstName");
    await page.getByLabel("* First name").fill("A");
    await expect.poll(() => page.getByText("First Name is required").count()).toBe(0);
    expect(sent).toEqual([]);

    // Our terms page opens in the system browser, through the host.
    await page.getByRole("link", { name: "Terms of service" }).click();
    await expect.poll(() => page.evaluate(() => window.__hostOpened)).toEqual([`${E2E_SERVICE_URL}/terms`]);
    expect(new URL(page.url()).pathname).toBe("/register");
    await context.close();
  });
});
