import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Locator, Page, Request } from "playwright-core";
import { ownerOfNewOrganization, newProject, type SignedIn } from "../host/support/organization";
import { waitFor } from "../host/support/processes";
import { launchChromium } from "./support/browser";
import { newAccount, storeSignIn } from "./support/frame-session";
import { startOwnService, type OwnService } from "./support/own-service";
import { E2E_SERVICE_URL, E2E_WEB_URL } from "./support/ports";

// The client while its service does not answer at all, against a reference
// service of this file's own that the tests stop and start again (the run's
// shared one stays up for the other files): one banner instead of failure
// toasts, a write that keeps its dialog, the sign-in screen, a signed-in start,
// and the screens reading again by themselves once the service is back.

declare global {
  interface Window {
    __toastsSeen: string[];
    __sameDocument?: boolean;
  }
}

const UNREACHABLE = "Can't reach the Tamiro service.";
const OUTAGE_TEST_TIMEOUT = 90_000;
const logs = resolve(import.meta.dirname, "../../build/logs");

let browser: Browser;
let service: OwnService;
const contexts: BrowserContext[] = [];

/** A fresh context whose pages note the text of every toast that ever shows, however briefly. */
async function newContext(storage?: Record<string, string>): Promise<BrowserContext> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: "en-US" });
  contexts.push(context);
  await context.addInitScript(() => {
    window.__toastsSeen = [];
    setInterval(() => {
      for (const item of document.querySelectorAll('[aria-label="Notifications (F8)"] li')) {
        const text = item.textContent ?? "";
        if (!window.__toastsSeen.includes(text)) window.__toastsSeen.push(text);
      }
    }, 100);
  });
  if (storage) await storeSignIn(context, storage);
  return context;
}

/** The project's screen, signed in as `who`; `sent` collects every request to the service. */
async function openProject(who: SignedIn, projectId: string) {
  const context = await newContext({ token: who.token, tenantId: who.tenantId, "app-theme": "light" });
  const page = await context.newPage();
  const sent: Request[] = [];
  page.on("request", (request) => {
    if (request.url().startsWith(E2E_SERVICE_URL)) sent.push(request);
  });
  await page.goto(`${E2E_WEB_URL}/projects/${projectId}`);
  return { page, sent };
}

const toastsSeen = (page: Page) => page.evaluate(() => window.__toastsSeen);
const banner = (page: Page) => page.locator('[data-slot="service-banner"]');
const rowTitles = (page: Page) =>
  page
    .locator("section[aria-label='Budget requests'] tbody tr")
    .evaluateAll((rows) => rows.map((row) => row.children[2]?.textContent ?? row.textContent));

async function newOwner(firstName: string, organization: string): Promise<SignedIn> {
  return ownerOfNewOrganization(service, newAccount(firstName, "Outage"), organization);
}

function fileRequest(who: SignedIn, projectId: string, title: string) {
  const body = { title, description: "<p>Twelve characters at least.</p>", amount: 10, projectId };
  return service.call<{ id: string }>("POST", "/budget-requests", body, who.headers);
}

async function requestsTitled(who: SignedIn, projectId: string, title: string) {
  const { data } = await service.call<{ data: { title: string; amount: number; description: string }[] }>(
    "GET",
    `/budget-requests?pageIndex=1&pageSize=100&projectId=${projectId}`,
    undefined,
    who.headers,
  );
  return data.filter((request) => request.title === title);
}

/** Waits until the banner says its next try is at least `seconds` away, so nothing probes in the meantime. */
async function quietFor(shown: Locator, seconds: number): Promise<void> {
  await waitFor(
    `the banner's next try ${seconds} s or more away`,
    async () => {
      const next = /Next try in (\d+)\s*s/.exec(await shown.innerText());
      return next && Number(next[1]) >= seconds ? true : undefined;
    },
    20_000,
  );
}

describe("without an answer from the service", () => {
  beforeAll(async () => {
    service = await startOwnService();
    browser = await launchChromium(service.chromiumArgs);
  });
  // A test may leave the service stopped, and one started inside a test ends with it.
  beforeEach(() => service.start());
  afterAll(async () => {
    for (const context of contexts) await context.close();
    await browser?.close();
    if (!service) return;
    await service.stop();
    // Its request lines, kept for reading after a failed run.
    mkdirSync(logs, { recursive: true });
    writeFileSync(join(logs, "e2e-outage-service.log"), service.output());
    await service.close();
  });

  it(
    "a read shows one banner and no toast, and Retry now reads the screen again with what changed meanwhile",
    async () => {
      const owner = await newOwner("Rita", "Reading Org");
      const projectId = await newProject(service, owner, "Observatory");
      for (const title of ["Telescope mount", "Dome motor"]) await fileRequest(owner, projectId, title);
      const { page, sent } = await openProject(owner, projectId);
      await expect.poll(() => rowTitles(page)).toEqual(["Dome motor", "Telescope mount"]);
      await page.evaluate(() => (window.__sameDocument = true));

      await service.stop();
      await page.getByLabel("Search for budget requests").fill("Late");
      const shown = banner(page);
      // Its button comes with the bar's own code, loaded with the first outage.
      await shown.getByRole("button", { name: "Retry now" }).waitFor();
      const text = await shown.innerText();
      expect(text).toContain("Can't reach the Tamiro service. Retrying…");
      expect(text).toMatch(/Next try in \d+\s*s|Trying now…/);
      const [bannerBox, headingBox] = [
        await shown.boundingBox(),
        await page.getByRole("heading", { level: 1 }).boundingBox(),
      ];
      expect(bannerBox!.y).toBeLessThan(headingBox!.y);

      // The search's own retries are spent after about 7 s; none of them may toast.
      await page.waitForTimeout(9_000);
      const searches = sent.filter((r) => new URL(r.url()).searchParams.get("q") === "Late");
      expect(searches.length).toBeGreaterThan(0);
      expect(await banner(page).count()).toBe(1);
      expect(await toastsSeen(page)).toEqual([]);

      await quietFor(shown, 3);
      await service.start();
      await fileRequest(owner, projectId, "Late arrival");
      // Gone well before the try the banner announced.
      await shown.getByRole("button", { name: "Retry now" }).click();
      await shown.waitFor({ state: "detached", timeout: 2_500 });
      await expect.poll(() => rowTitles(page)).toEqual(["Late arrival"]);
      expect(await page.evaluate(() => window.__sameDocument)).toBe(true);
      expect(await toastsSeen(page)).toEqual([]);
    },
    OUTAGE_TEST_TIMEOUT,
  );

  it(
    "a write without an answer keeps its dialog and what was typed, and is made once when sent again",
    async () => {
      const owner = await newOwner("Wanda", "Writing Org");
      const projectId = await newProject(service, owner, "Harbour");
      const { page, sent } = await openProject(owner, projectId);
      await page.getByText("Showing 0-0 of 0 budget requests").waitFor();
      await page.getByRole("button", { name: "Create budget request" }).click();
      const dialog = page.getByRole("dialog");
      await dialog.getByRole("heading", { name: "Create new budget request" }).waitFor();
      await page.waitForFunction(() => document.activeElement?.matches("[role=dialog] .rich-text-content") === true);
      await page.keyboard.type("Two new mooring lines for the pier.");
      await dialog.getByLabel("* Title").fill("Mooring lines");
      await dialog.getByLabel("* Amount").fill("420.5");
      const posts = () =>
        sent.filter((r) => r.method() === "POST" && r.url() === `${E2E_SERVICE_URL}/budget-requests`).length;

      await service.stop();
      await dialog.getByRole("button", { name: "Create" }).click();
      const alert = dialog.getByRole("alert").filter({ hasText: UNREACHABLE });
      await alert.waitFor();
      expect((await alert.innerText()).startsWith(UNREACHABLE)).toBe(true);
      expect(await dialog.getByLabel("* Title").inputValue()).toBe("Mooring lines");
      expect(await dialog.getByLabel("* Amount").inputValue()).toBe("420.5");
      expect(await dialog.locator(".rich-text-content").innerText()).toBe("Two new mooring lines for the pier.");

      await service.start();
      // Once the client knows the service is back, and a moment longer, nothing has been sent again.
      await banner(page).waitFor({ state: "detached", timeout: 20_000 });
      await page.waitForTimeout(2_000);
      expect(posts()).toBe(1);
      expect(await requestsTitled(owner, projectId, "Mooring lines")).toEqual([]);
      expect(await dialog.isVisible()).toBe(true);

      await dialog.getByRole("button", { name: "Create" }).click();
      await dialog.waitFor({ state: "detached" });
      await expect.poll(() => rowTitles(page)).toEqual(["Mooring lines"]);
      expect(posts()).toBe(2);
      const made = await requestsTitled(owner, projectId, "Mooring lines");
      expect(made).toHaveLength(1);
      expect(made[0]!.amount).toBe(420.5);
      expect(made[0]!.description).toContain("Two new mooring lines for the pier.");
      // The toasts' viewport loads with the first toast, a moment after the dialog closes.
      await expect
        .poll(() => toastsSeen(page))
        .toEqual([expect.stringContaining("Successfully created budget-request")]);
    },
    OUTAGE_TEST_TIMEOUT,
  );

  it(
    "signed out, the sign-in screen says the captcha cannot load and why signing in fails, then signs in once it answers",
    async () => {
      const account = newAccount("Sigrid", "Outage");
      await ownerOfNewOrganization(service, account, "Sign-in Org");
      await service.stop();
      const page = await (await newContext()).newPage();
      await page.goto(`${E2E_WEB_URL}/login`);
      await page.getByRole("heading", { name: "Login" }).waitFor();

      const message = page.getByText("Can't load the captcha. Retrying…");
      await message.waitFor();
      const [captchaBox, messageBox, buttonBox] = [
        await page.getByTestId("captcha").boundingBox(),
        await message.boundingBox(),
        await page.getByRole("button", { name: "Sign in" }).boundingBox(),
      ];
      expect(messageBox!.y).toBeGreaterThanOrEqual(captchaBox!.y);
      expect(messageBox!.y + messageBox!.height).toBeLessThanOrEqual(buttonBox!.y);

      await page.getByLabel("Email").fill(account.email);
      await page.getByLabel("Password", { exact: true }).fill(account.password);
      await page.getByRole("button", { name: "Sign in" }).click();
      const description = "Can't reach the Tamiro service. Check your connection and try again.";
      await page.locator('[aria-label="Notifications (F8)"] li').filter({ hasText: description }).waitFor();
      expect((await toastsSeen(page)).filter((text) => text.includes("Please try again."))).toEqual([]);

      await service.start();
      await page.getByText("Verified locally").waitFor({ timeout: 30_000 });
      expect(await message.count()).toBe(0);
      await page.getByRole("button", { name: "Sign in" }).click();
      await page.waitForURL((url) => url.pathname === "/projects", { timeout: 15_000 });
    },
    OUTAGE_TEST_TIMEOUT,
  );

  it(
    "a signed-in start keeps its sign-in and shows the frame with the banner, then fills in by itself",
    async () => {
      const owner = await newOwner("Stella", "Starting Org");
      await newProject(service, owner, "Lighthouse");
      await service.stop();
      const context = await newContext({ token: owner.token, tenantId: owner.tenantId, "app-theme": "light" });
      const page = await context.newPage();
      const opened = Date.now();
      await page.goto(`${E2E_WEB_URL}/projects`);

      await banner(page).waitFor();
      await page.locator('[data-slot="sidebar"]').first().waitFor();
      expect(new URL(page.url()).pathname).toBe("/projects");
      expect(await page.getByRole("heading", { name: "Login" }).count()).toBe(0);
      const stillLoading = page.getByText("Still loading…");
      expect(await stillLoading.count()).toBe(0);
      await stillLoading.waitFor({ timeout: 20_000 });
      expect(Date.now() - opened).toBeGreaterThanOrEqual(10_000);
      const stored = () => page.evaluate(() => [localStorage.getItem("token"), localStorage.getItem("tenantId")]);
      expect(await stored()).toEqual([owner.token, owner.tenantId]);

      await service.start();
      await page.getByTestId("project-card").filter({ hasText: "Lighthouse" }).waitFor({ timeout: 30_000 });
      await banner(page).waitFor({ state: "detached" });
      expect(await stillLoading.count()).toBe(0);
      expect(await stored()).toEqual([owner.token, owner.tenantId]);
      expect(await toastsSeen(page)).toEqual([]);
    },
    OUTAGE_TEST_TIMEOUT,
  );
});
