import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { launchChromium } from "./support/browser";
import { notifications, openEditorHarness, pasteFiles, pasteHtml } from "./support/editor-page";
import { invite, newAccount, registerAndSignIn, storeSignIn } from "./support/frame-session";
import { HEARTBEAT_SCRIPT, longestPause, restartHeartbeat } from "./support/heartbeat";
import { startPictureServer, type PictureServer } from "../support/picture-server";
import { svgBomb, svgBombDataUrl } from "../support/svg-bomb";
import { bearer, createOrganization, serviceCall } from "./support/service-api";
import { createProject } from "./support/projects";
import { E2E_WEB_URL } from "./support/ports";

// A budget request's description is written by one member and opened by the others: what it
// holds must not reach out to other servers unasked, nor hold the reader's window.

/**
 * The longest the page's thread may stay busy at a stretch: these pages take well under a
 * second on an idle machine and a few seconds where browsers share two busy cores, against
 * the quarter of a minute to minutes that each of these descriptions once held the window.
 */
const LONGEST_PAUSE_MS = 5_000;

let browser: Browser;
let pictures: PictureServer;
let owner: { token: string; tenantId: string };
let reader: { token: string; tenantId: string };
let projectId: string;
const contexts: BrowserContext[] = [];

beforeAll(async () => {
  browser = await launchChromium();
  pictures = await startPictureServer();
  const token = await registerAndSignIn(newAccount("Ada", "Writer"));
  const tenantId = await createOrganization(token, "Pictures");
  owner = { token, tenantId };
  projectId = (await createProject(token, tenantId)).id;
  const member = newAccount("Grace", "Reader");
  reader = { token: await registerAndSignIn(member, await invite(token, tenantId, member.email)), tenantId };
});
afterAll(async () => {
  await Promise.all(contexts.map((context) => context.close()));
  await browser?.close();
  await pictures?.stop();
});

async function storeRequest(description: string): Promise<string> {
  const created = await serviceCall<{ id: string }>(
    "POST",
    "/budget-requests",
    { title: "Pictures", description, amount: 1, projectId },
    { ...bearer(owner.token), "X-TENANT-ID": owner.tenantId },
  );
  return created.id;
}

/** The request's screen as the other member opens it, with a heartbeat in the page. */
async function openAsReader(id: string): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  contexts.push(context);
  await storeSignIn(context, { token: reader.token, tenantId: reader.tenantId, "app-theme": "light" });
  await context.addInitScript(HEARTBEAT_SCRIPT);
  const page = await context.newPage();
  await page.goto(`${E2E_WEB_URL}/budget-requests/${id}`);
  return page;
}

async function openHarness(): Promise<Page> {
  // Quiet: the page does not also print the whole description after every change.
  const { context, page } = await openEditorHarness(browser, { only: "editable", quiet: "1" }, {}, HEARTBEAT_SCRIPT);
  contexts.push(context);
  return page;
}

const blocks = (page: Page, status: string) => page.locator(`.rich-text-content [data-image-status="${status}"]`);

async function countReaches(page: Page, status: string, count: number) {
  await expect.poll(() => blocks(page, status).count(), { timeout: 30_000 }).toBe(count);
}

describe("an outside picture in a description", () => {
  it("is not fetched for a reader until they press Load picture, and the stored text stays as it was", async () => {
    const description = `<p class="text-node">Our supplier's price list</p><img src="${pictures.origin}/pixel.png">`;
    const id = await storeRequest(description);
    const before = pictures.requests.length;
    const page = await openAsReader(id);
    const waiting = blocks(page, "remote");
    await waiting.waitFor({ timeout: 15_000 });
    expect(await waiting.innerText()).toContain(pictures.host);
    await page.waitForTimeout(500);
    expect(pictures.requests.length).toBe(before);

    await waiting.getByRole("button", { name: "Load picture" }).click();
    await blocks(page, "loaded").waitFor({ timeout: 15_000 });
    expect(pictures.requests.length).toBe(before + 1);
    const asked = pictures.requests.at(-1)!;
    expect([asked.cookie, asked.referer]).toEqual([undefined, undefined]);
    const stored = await serviceCall<{ description: string }>("GET", `/budget-requests/${id}`, undefined, {
      ...bearer(reader.token),
      "X-TENANT-ID": reader.tenantId,
    });
    expect(stored.description).toBe(description);
  });
});

describe("a description with 2,000 outside pictures", () => {
  const many = (origin: string) =>
    Array.from({ length: 2_000 }, (_, index) => `<img src="${origin}/picture-${index}.png">`).join("");

  it("shows the reader its first 40 to load and a note for the others, asks no server, and keeps answering", async () => {
    const id = await storeRequest(`<p class="text-node">A wall of pictures</p>${many(pictures.origin)}`);
    const before = pictures.requests.length;
    const page = await openAsReader(id);
    await countReaches(page, "hidden", 1_960);
    await countReaches(page, "remote", 40);
    expect(await longestPause(page)).toBeLessThan(LONGEST_PAUSE_MS);
    expect(pictures.requests.length).toBe(before);

    // The screen still answers a click at once, and fetches just that picture.
    await restartHeartbeat(page);
    await blocks(page, "remote").first().getByRole("button", { name: "Load picture" }).click();
    await blocks(page, "loaded").waitFor({ timeout: 15_000 });
    expect(await longestPause(page)).toBeLessThan(LONGEST_PAUSE_MS);
    expect(pictures.requests.length).toBe(before + 1);
  });

  it("pasted, fetches 20 of them a few at a time, and the others wait for Load picture or are not shown", async () => {
    const slow = await startPictureServer(150);
    try {
      const page = await openHarness();
      await restartHeartbeat(page);
      await pasteHtml(page, many(slow.origin));
      await countReaches(page, "loaded", 20);
      await countReaches(page, "remote", 20);
      await countReaches(page, "hidden", 1_960);
      expect(await longestPause(page)).toBeLessThan(LONGEST_PAUSE_MS);
      expect(slow.requests).toHaveLength(20);
      expect(slow.mostAtOnce()).toBeLessThanOrEqual(4);
    } finally {
      await slow.stop();
    }
  });
});

describe("an SVG picture that expands ten-millionfold", () => {
  const bomb = svgBomb(7);

  it("stored, is not drawn: the reader's screen appears and keeps answering", async () => {
    const id = await storeRequest(`<p class="text-node">A harmless looking icon</p><img src="${svgBombDataUrl(7)}">`);
    const page = await openAsReader(id);
    const notice = blocks(page, "svg");
    await notice.waitFor({ timeout: 15_000 });
    expect(await longestPause(page)).toBeLessThan(LONGEST_PAUSE_MS);
    expect(await notice.innerText()).toContain("SVG picture not shown");
    expect(await page.getByRole("heading", { level: 1 }).innerText()).toBe("Pictures");
  });

  it("pasted as a file, is refused before it is drawn; a plain SVG file becomes a PNG picture", async () => {
    const page = await openHarness();
    await restartHeartbeat(page);
    await pasteFiles(page, [{ name: "icon.svg", type: "image/svg+xml", text: bomb }]);
    await page.locator('section[aria-label="Notifications"] li').first().waitFor({ timeout: 15_000 });
    expect(await longestPause(page)).toBeLessThan(LONGEST_PAUSE_MS);
    expect(await notifications(page)).toEqual([
      {
        title: "Image validation error",
        description: "This SVG picture is not added: it repeats its shapes too often",
        variant: "destructive",
      },
    ]);
    expect(await page.locator("[data-image-status]").count()).toBe(0);

    const plain =
      '<svg xmlns="http://www.w3.org/2000/svg" width="240" height="160"><rect width="240" height="160" fill="#3a7"/></svg>';
    await pasteFiles(page, [{ name: "plain.svg", type: "image/svg+xml", text: plain }]);
    await blocks(page, "loaded").waitFor({ timeout: 15_000 });
    const src = await blocks(page, "loaded").locator("img").getAttribute("src");
    expect(src).toMatch(/^data:image\/png;base64,/);
  });
});
