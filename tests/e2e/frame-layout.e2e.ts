import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { dialogHasFocus, launchChromium } from "./support/browser";
import { invite, newAccount, registerAndSignIn, storeSignIn } from "./support/frame-session";
import { createOrganization } from "./support/service-api";
import { E2E_SERVICE_URL, E2E_WEB_URL } from "./support/ports";

// The signed-in layout in Chromium: sidebar in wide and narrow windows, the
// drawer, the rail's tooltip, the user menu and the foot entries.

let browser: Browser;
const contexts: BrowserContext[] = [];
let owner: { token: string; tenantId: string };
let member: { token: string; tenantId: string };

async function open(path: string, who: { token: string; tenantId: string }, width = 1100, extraScript?: () => void) {
  const context = await browser.newContext({ viewport: { width, height: 720 } });
  contexts.push(context);
  await storeSignIn(context, { token: who.token, tenantId: who.tenantId, "app-theme": "light" });
  if (extraScript) await context.addInitScript(extraScript);
  const page = await context.newPage();
  await page.goto(`${E2E_WEB_URL}${path}`);
  await page.getByRole("heading", { level: 1 }).first().waitFor();
  return page;
}

const sidebarWidth = (page: Page) =>
  page
    .locator("[data-slot=sidebar-container]")
    .evaluate((element) => Math.round(element.getBoundingClientRect().width));
const address = (page: Page) => page.evaluate(() => location.pathname + location.search);

/** Waits out the 200 ms width animation and yields the settled width. */
async function settledWidth(page: Page, expected: number) {
  await page.waitForFunction(
    (w) => Math.round(document.querySelector("[data-slot=sidebar-container]")!.getBoundingClientRect().width) === w,
    expected,
    { timeout: 2000 },
  );
  return sidebarWidth(page);
}

describe("signed-in layout in Chromium", () => {
  beforeAll(async () => {
    browser = await launchChromium();
    const ownerAccount = newAccount("Ada", "Lovelace");
    const ownerToken = await registerAndSignIn(ownerAccount);
    const tenantId = await createOrganization(ownerToken, "Layout Org");
    owner = { token: ownerToken, tenantId };
    const memberAccount = newAccount("Mel", "Member");
    const code = await invite(ownerToken, tenantId, memberAccount.email);
    member = { token: await registerAndSignIn(memberAccount, code), tenantId };
  });
  afterAll(async () => {
    for (const context of contexts) await context.close();
    await browser?.close();
  });

  it("at 1100 px shows the expanded sidebar; Ctrl+K folds it to the rail with a tooltip and back", async () => {
    const page = await open("/projects", owner);
    expect(await sidebarWidth(page)).toBe(256);
    await expect(page.getByRole("img", { name: "Tamiro" }).isVisible()).resolves.toBe(true);
    expect(await page.getByRole("button", { name: "Toggle sidebar" }).count()).toBe(1); // no header menu button in wide mode

    await page.keyboard.press("Control+k");
    expect(await settledWidth(page, 48)).toBe(48);
    await expect(page.getByRole("img", { name: "Tamiro" }).isVisible()).resolves.toBe(false);
    await page.getByRole("button", { name: "Projects" }).hover();
    await page.getByRole("tooltip", { name: "Projects" }).waitFor({ timeout: 1000 });

    await page.keyboard.press("Control+k");
    expect(await settledWidth(page, 256)).toBe(256);
    await page.getByRole("button", { name: "Projects" }).hover();
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(await page.getByRole("tooltip").count()).toBe(0);
  });

  it("highlights Projects on /projects only, and the header toggle folds the sidebar too", async () => {
    const page = await open("/projects", owner);
    const projects = page.getByRole("button", { name: "Projects" });
    expect(await projects.getAttribute("data-active")).toBe("true");
    await page.goto(`${E2E_WEB_URL}/projects/5`);
    await page.getByRole("heading", { name: "Project" }).waitFor();
    expect(await projects.getAttribute("data-active")).toBe("false");

    await page.getByTestId("sidebar-toggle").click();
    expect(await settledWidth(page, 48)).toBe(48);
  });

  it("at 1000 px hides the sidebar and opens it as a drawer that stays open on navigation", async () => {
    const page = await open("/projects/5", owner, 1000);
    expect(await page.locator("[data-slot=sidebar-container]").count()).toBe(0);
    expect(await page.getByRole("dialog").count()).toBe(0);

    await page.locator("[data-slot=page-header]").getByRole("button", { name: "Toggle sidebar" }).click();
    const drawer = page.getByRole("dialog");
    await drawer.waitFor();
    await drawer.getByRole("button", { name: "Projects" }).click();
    await page.waitForURL(`${E2E_WEB_URL}/projects`);
    expect(await drawer.isVisible()).toBe(true);

    // The overlay covers the page to the right of the 18 rem drawer.
    await page.mouse.click(900, 360);
    await drawer.waitFor({ state: "detached" });

    await page.keyboard.press("Control+k");
    await drawer.waitFor();
    expect(Math.round((await drawer.boundingBox())!.width)).toBe(288);
    await dialogHasFocus(page);
    await page.keyboard.press("Escape");
    await drawer.waitFor({ state: "detached" });
  });

  it("switches to narrow mode when the window shrinks from 1100 to 1000 px", async () => {
    const page = await open("/projects", owner);
    expect(await page.locator("[data-slot=sidebar-container]").count()).toBe(1);
    await page.setViewportSize({ width: 1000, height: 720 });
    await page.locator("[data-slot=page-header]").getByRole("button", { name: "Toggle sidebar" }).waitFor();
    expect(await page.locator("[data-slot=sidebar-container]").count()).toBe(0);
  });

  it("shows Organization to the owner and not to a member", async () => {
    const ownerPage = await open("/projects", owner);
    await ownerPage.getByRole("button", { name: "Organization" }).waitFor();
    await ownerPage.getByRole("button", { name: "Organization" }).click();
    await ownerPage.waitForURL(`${E2E_WEB_URL}/organization/settings`);

    const memberPage = await open("/projects", member);
    await memberPage.getByTestId("user-menu-trigger").waitFor();
    await memberPage.waitForLoadState("networkidle");
    expect(await memberPage.getByRole("button", { name: "Organization" }).count()).toBe(0);
  });

  it("opens Support through the host's open command", async () => {
    const page = await open("/projects", owner, 1100, () => {
      const opened: unknown[] = [];
      (window as unknown as { openedUrls: unknown[] }).openedUrls = opened;
      window.__TAMIRO_HOST__ = {
        invoke: async (command, args) => {
          if (command === "plugin:shell|open") opened.push(args);
          return command === "plugin:event|listen" ? 1 : null;
        },
        transformCallback: () => 1,
      };
    });
    await page.getByRole("button", { name: "Support" }).click();
    await page.waitForFunction(() => (window as unknown as { openedUrls: unknown[] }).openedUrls.length > 0);
    expect(await page.evaluate(() => (window as unknown as { openedUrls: unknown[] }).openedUrls)).toEqual([
      { path: `${E2E_SERVICE_URL}/support` },
    ]);
  });

  it("shows the person in the user menu; Billing only closes it; Log out ends on /login keeping the theme", async () => {
    const page = await open("/projects", owner);
    const trigger = page.getByTestId("user-menu-trigger");
    await trigger.waitFor();
    expect(await trigger.getByTestId("avatar-initials").textContent()).toBe("AL");
    expect(await trigger.textContent()).toContain("Ada Lovelace");

    await trigger.click();
    const menu = page.getByRole("menu");
    await menu.waitFor();
    expect(await menu.getByRole("menuitem").allTextContents()).toEqual([
      "Settings",
      "Billing",
      "Notifications",
      "Log out",
    ]);
    await menu.getByRole("menuitem", { name: "Billing" }).click();
    await menu.waitFor({ state: "detached" });
    expect(await address(page)).toBe("/projects");

    await trigger.click();
    await page.getByRole("menuitem", { name: "Log out" }).click();
    await page.waitForURL(`${E2E_WEB_URL}/login`);
    const storage = await page.evaluate(() => ({
      token: localStorage.getItem("token"),
      tenantId: localStorage.getItem("tenantId"),
      theme: localStorage.getItem("app-theme"),
    }));
    expect(storage).toEqual({ token: null, tenantId: null, theme: "light" });
  });
});
