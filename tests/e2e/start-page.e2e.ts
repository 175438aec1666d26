import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Page, Request } from "playwright-core";
import { ownerOfNewOrganization } from "../host/support/organization";
import { launchChromium, openPage } from "./support/browser";
import { newAccount, storeSignIn } from "./support/frame-session";
import { E2E_SERVICE_URL, E2E_WEB_URL } from "./support/ports";
import { serviceClient } from "../support/service-client";

declare global {
  interface Window {
    __startPage?: { email: Element | null; firstContent: string | null; sawSignInForm: boolean };
  }
}

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser.close();
});

describe("start page", () => {
  it("mounts the client into #root with the style sheet's tokens and the shipped typeface", async () => {
    const { context, page } = await openPage(browser, "/projects/5");
    await page.getByRole("heading", { name: "Login" }).waitFor();
    const look = await page.evaluate(async () => {
      await document.fonts.ready;
      const root = getComputedStyle(document.documentElement);
      const body = getComputedStyle(document.body);
      return {
        // the minifier writes 0.5rem as .5rem
        radius: root.getPropertyValue("--radius").trim().replace(/^\./, "0."),
        background: root.getPropertyValue("--background").trim(),
        overflowY: body.overflowY,
        interLoaded: document.fonts.check('16px "Inter Variable"'),
        lang: document.documentElement.lang,
      };
    });
    expect(look).toEqual({
      radius: "0.5rem",
      background: "0 0% 100%",
      overflowY: "hidden",
      interLoaded: true,
      lang: "en",
    });
    await context.close();
  });

  it("switches the colour tokens with the class dark on the root element", async () => {
    const { context, page } = await openPage(browser, "/");
    const dark = await page.evaluate(() => {
      document.documentElement.classList.add("dark");
      return getComputedStyle(document.documentElement).getPropertyValue("--background").trim();
    });
    expect(dark).toBe("240 10% 0%");
    await context.close();
  });

  it("lets a screen taller than the smallest window scroll within itself", async () => {
    const { context, page } = await openPage(browser, "/login", { viewport: { width: 940, height: 500 } });
    const lastLink = page.getByRole("link", { name: "Get started" });
    await lastLink.waitFor();
    await page.mouse.move(470, 250);
    await page.mouse.wheel(0, 2000);
    await expect.poll(async () => (await lastLink.boundingBox())?.y ?? Infinity).toBeLessThan(500);
    await context.close();
  });
});

/**
 * A page that notes, from before its own scripts run, what the start page
 * showed: the sign-in form's e-mail field, the first thing put into the app's
 * container, and whether a sign-in form was ever in the document. Console
 * errors and warnings, and the first-screen line, are collected.
 */
async function watchedStart(context: BrowserContext) {
  await context.addInitScript(() => {
    const seen: NonNullable<Window["__startPage"]> = { email: null, firstContent: null, sawSignInForm: false };
    window.__startPage = seen;
    new MutationObserver(() => {
      const root = document.getElementById("root");
      const first = root?.firstElementChild;
      if (seen.firstContent === null && first) {
        seen.firstContent = root!.querySelector("[data-slot=signed-in-skeleton], form") ? "skeleton-or-form" : "";
        seen.firstContent = root!.querySelector("form #email") ? "sign-in form" : seen.firstContent;
        seen.firstContent = root!.querySelector("[data-slot=signed-in-skeleton]")
          ? "signed-in skeleton"
          : seen.firstContent;
        seen.email = document.getElementById("email");
      }
      if (document.getElementById("email")) seen.sawSignInForm = true;
    }).observe(document, { childList: true, subtree: true });
  });
  const page = await context.newPage();
  const complaints: string[] = [];
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning") complaints.push(message.text());
  });
  page.on("pageerror", (error) => complaints.push(error.message));
  // The service calls in order: "GET /path" when sent, "answered GET /path" when answered.
  const calls: string[] = [];
  const name = (request: Request) => `${request.method()} ${new URL(request.url()).pathname}`;
  page.on("request", (request) => {
    if (request.url().startsWith(E2E_SERVICE_URL)) calls.push(name(request));
  });
  page.on("requestfinished", (request) => {
    if (request.url().startsWith(E2E_SERVICE_URL)) calls.push(`answered ${name(request)}`);
  });
  const firstScreen = page.waitForEvent("console", {
    predicate: (message) => message.text().startsWith("Tamiro first screen:"),
    timeout: 20_000,
  });
  return { page, complaints, calls, firstScreen };
}

/** Opens the start page with the client's script held back until the answered function is called. */
async function openWithScriptHeld(page: Page): Promise<() => void> {
  let release = () => {};
  const held = new Promise<void>((resolve) => (release = resolve));
  await page.route(/\/assets\/index-[\w-]+\.js$/, async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(`${E2E_WEB_URL}/`, { waitUntil: "commit" });
  return release;
}

const startPageState = (page: Page) =>
  page.evaluate(() => ({
    startPage: document.getElementById("root")?.dataset.startPage,
    firstContent: window.__startPage?.firstContent,
    sameEmailField: window.__startPage?.email === document.getElementById("email"),
    sawSignInForm: window.__startPage?.sawSignInForm,
    path: location.pathname,
  }));

describe("the start page written at build time", () => {
  it("shows the sign-in form before any script, and the script takes it over as it stands", async () => {
    const context = await browser.newContext({ viewport: { width: 1100, height: 720 } });
    const { page, complaints, firstScreen } = await watchedStart(context);
    // The client's script waits until something has been typed into the drawn form.
    const releaseScript = await openWithScriptHeld(page);
    await page.locator("#email").fill("early@example.com");
    releaseScript();
    expect((await firstScreen).text()).toBe("Tamiro first screen: sign-in");

    expect(await startPageState(page)).toEqual({
      startPage: "sign-in",
      firstContent: "sign-in form",
      sameEmailField: true,
      sawSignInForm: true,
      path: "/login",
    });
    // What was typed before the script ran is still there, and the form now checks it.
    await expect.poll(() => page.locator("#email").inputValue()).toBe("early@example.com");
    await page.getByRole("button", { name: "Sign in" }).click();
    await page.getByText("Password is required").waitFor();
    expect(await page.locator("#email").getAttribute("aria-invalid")).not.toBe("true");
    expect(complaints).toEqual([]);
    await context.close();
  });

  it("keeps a sign-in sent before the script out of the address, and sends it once the script runs", async () => {
    const context = await browser.newContext({ viewport: { width: 1100, height: 720 } });
    const { page, calls } = await watchedStart(context);
    const releaseScript = await openWithScriptHeld(page);
    await page.locator("#email").fill("early@example.com");
    await page.locator("#password").fill("typed-before-the-script");
    expect(await page.title()).toBe("Login · Tamiro");
    await page.locator("#password").press("Enter");
    // A browser's own submission would have loaded /login?email=…&password=…
    await page.waitForTimeout(300);
    expect(await page.evaluate(() => location.pathname + location.search)).toBe("/login");

    const login = page.waitForRequest((r) => r.url() === `${E2E_SERVICE_URL}/account/login` && r.method() === "POST");
    releaseScript();
    expect((await login).postDataJSON()).toMatchObject({
      email: "early@example.com",
      password: "typed-before-the-script",
    });
    await page.waitForTimeout(500);
    expect(calls.filter((call) => call === "POST /account/login")).toHaveLength(1);
    await context.close();
  });

  it("holds a press of a drawn control until the client runs, showing that it waits, then presses it once", async () => {
    const context = await browser.newContext({ viewport: { width: 1100, height: 720 } });
    const { page, calls, complaints, firstScreen } = await watchedStart(context);
    const releaseScript = await openWithScriptHeld(page);
    await page.locator("#email").fill("early@example.com");
    await page.locator("#password").fill("typed-before-the-script");
    // The toggle is named for what it does next, so it is found by its place.
    const toggle = page.locator("#password ~ button");
    const google = page.getByRole("button", { name: "Google" });
    const signIn = page.getByRole("button", { name: "Sign in" });
    await toggle.click();
    await google.click();
    await google.click();
    await signIn.click();
    for (const control of [toggle, google, signIn]) expect(await control.getAttribute("aria-busy")).toBe("true");
    await page.waitForTimeout(300);
    expect(calls).toEqual([]);
    expect(await page.locator("#password").getAttribute("type")).toBe("password");

    const login = page.waitForRequest((r) => r.url() === `${E2E_SERVICE_URL}/account/login` && r.method() === "POST");
    releaseScript();
    expect((await firstScreen).text()).toBe("Tamiro first screen: sign-in");
    expect((await login).postDataJSON()).toMatchObject({
      email: "early@example.com",
      password: "typed-before-the-script",
    });
    await expect.poll(() => page.locator("#password").getAttribute("type")).toBe("text");
    await expect.poll(() => toggle.getAttribute("aria-label")).toBe("Hide password");
    await expect.poll(() => calls.filter((call) => call === "GET /account/login/google")).toHaveLength(1);
    await page.waitForTimeout(500);
    expect(calls.filter((call) => call === "GET /account/login/google")).toHaveLength(1);
    expect(calls.filter((call) => call === "POST /account/login")).toHaveLength(1);
    expect(await page.locator("[data-start-held]").count()).toBe(0);
    expect(await google.getAttribute("aria-busy")).toBeNull();
    // The sign-in itself was refused (no such account): the service's answer, not the client's, was logged.
    expect(complaints.filter((text) => !text.includes("status of 4"))).toEqual([]);
    await context.close();
  });

  it.each([
    ["/", "/login"],
    ["/projects/5", "/login?to=%2Fprojects%2F5"],
  ])("sends a start at %s with a refused token to %s", async (opened, expected) => {
    const context = await browser.newContext({ viewport: { width: 1100, height: 720 } });
    await storeSignIn(context, { token: "no-longer-valid" });
    const { page, firstScreen } = await watchedStart(context);
    await page.goto(`${E2E_WEB_URL}${opened}`);
    expect((await firstScreen).text()).toBe("Tamiro first screen: sign-in");
    await expect.poll(() => page.evaluate(() => location.pathname + location.search)).toBe(expected);
    await context.close();
  });

  it("draws the signed-in outline, never the sign-in form, on a start with a token", async () => {
    const owner = await ownerOfNewOrganization(
      serviceClient(E2E_SERVICE_URL),
      newAccount("Starter", "Page"),
      "Start page",
    );
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    await storeSignIn(context, { token: owner.token, tenantId: owner.tenantId, "app-theme": "dark" });
    const { page, complaints, calls, firstScreen } = await watchedStart(context);
    await page.goto(`${E2E_WEB_URL}/`);
    expect((await firstScreen).text()).toBe("Tamiro first screen: projects");
    // The organizations are asked beside the sign-in check, not after its answer.
    expect(calls.slice(0, 2).sort()).toEqual(["GET /account/info", "GET /tenants"]);
    expect(calls.indexOf("GET /tenants")).toBeLessThan(calls.indexOf("answered GET /account/info"));
    expect(await startPageState(page)).toMatchObject({
      startPage: "signed-in",
      firstContent: "signed-in skeleton",
      sawSignInForm: false,
      path: "/projects",
    });
    expect(await page.evaluate(() => document.documentElement.className)).toBe("dark");
    expect(complaints).toEqual([]);
    await context.close();
  });
});
