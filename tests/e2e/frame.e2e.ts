import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { launchChromium } from "./support/browser";
import { newAccount, registerAndSignIn, storeSignIn } from "./support/frame-session";
import { createOrganization } from "./support/service-api";
import { E2E_WEB_URL } from "./support/ports";

// Routes and guards of the application root in Chromium against the reference
// service: signed out, signed in without and with organizations.

let browser: Browser;
const contexts: BrowserContext[] = [];

async function open(
  path: string,
  storage: Record<string, string> = {},
  options: Parameters<Browser["newContext"]>[0] = {},
) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 720 }, ...options });
  contexts.push(context);
  await storeSignIn(context, storage);
  const page = await context.newPage();
  await page.goto(`${E2E_WEB_URL}${path}`);
  return page;
}

const address = (page: Page) => page.evaluate(() => location.pathname + location.search);
const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);

describe("application root in Chromium", () => {
  let lonelyToken: string;
  let ownerToken: string;
  let tenantId: string;

  beforeAll(async () => {
    browser = await launchChromium();
    lonelyToken = await registerAndSignIn(newAccount("Lonny", "Alone"));
    ownerToken = await registerAndSignIn(newAccount("Olive", "Owner"));
    tenantId = await createOrganization(ownerToken, "Frame Org");
  });
  afterAll(async () => {
    for (const context of contexts) await context.close();
    await browser?.close();
  });

  it("starts signed out on /login without a return address", async () => {
    const page = await open("/");
    await page.getByRole("heading", { name: "Login" }).waitFor();
    expect(await address(page)).toBe("/login");
    expect(await page.title()).toBe("Login · Tamiro");
  });

  it("sends a signed-out deep address to /login with the address to come back to", async () => {
    const page = await open("/projects/5?x=1");
    await page.getByRole("heading", { name: "Login" }).waitFor();
    expect(await address(page)).toBe("/login?to=%2Fprojects%2F5%3Fx%3D1");
  });

  it("a signed-in user without organizations lands on onboarding, without the sidebar", async () => {
    const page = await open("/projects/3", { token: lonelyToken });
    await page.getByRole("heading", { name: "Onboarding" }).waitFor();
    expect(await address(page)).toBe("/onboarding");
    expect(await page.getByTestId("sidebar-toggle").count()).toBe(0);
    expect(await stored(page, "tenantId")).toBeNull();
  });

  it("with an organization lands on /projects with the organization stored", async () => {
    const page = await open("/", { token: ownerToken });
    await page.getByRole("heading", { name: "Projects", exact: true }).waitFor();
    expect(await address(page)).toBe("/projects");
    expect(await stored(page, "tenantId")).toBe(tenantId);
    await page.getByTestId("sidebar-toggle").waitFor();
    expect(await page.title()).toBe("Projects · Tamiro");
  });

  it("keeps an organization id that is already stored", async () => {
    const page = await open("/projects", { token: ownerToken, tenantId: "987654" });
    await page.getByRole("heading", { name: "Projects", exact: true }).waitFor();
    expect(await stored(page, "tenantId")).toBe("987654");
  });

  it("leads a user with organizations from /onboarding and the signed-out pages to /projects", async () => {
    for (const path of ["/onboarding", "/login", "/register"]) {
      const page = await open(path, { token: ownerToken });
      await page.getByRole("heading", { name: "Projects", exact: true }).waitFor();
      expect(await address(page)).toBe("/projects");
    }
  });

  it("shows the frame with an empty area for /budget-requests and the not-found page for unknown addresses", async () => {
    const page = await open("/budget-requests", { token: ownerToken });
    await page.getByTestId("sidebar-toggle").waitFor();
    expect(await page.getByRole("heading", { level: 1 }).count()).toBe(0);

    await page.goto(`${E2E_WEB_URL}/no/such/page`);
    await page.getByRole("heading", { name: "Sorry, the page you visited does not exist." }).waitFor();
    await page.getByRole("button", { name: "Back Home" }).click();
    await page.getByRole("heading", { name: "Projects", exact: true }).waitFor();
    expect(await address(page)).toBe("/projects");
  });

  it("cancels the context menu everywhere", async () => {
    const page = await open("/login");
    await page.getByRole("heading", { name: "Login" }).waitFor();
    const cancelled = await page.evaluate(() =>
      [document.body, document.querySelector("h1")!].map(
        (target) =>
          !target.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, button: 2 })),
      ),
    );
    expect(cancelled).toEqual([true, true]);
  });

  it.each([
    ["dark", "system", "dark"],
    ["light", "system", "light"],
    ["dark", undefined, "light"],
    ["light", "dark", "dark"],
  ] as const)(
    "with a %s system appearance and %s stored, the root element has the class %s",
    async (scheme, theme, className) => {
      const page = await open("/login", theme ? { "app-theme": theme } : {}, { colorScheme: scheme });
      await page.getByRole("heading", { name: "Login" }).waitFor();
      expect(await page.evaluate(() => document.documentElement.className)).toBe(className);
    },
  );
});
