import { readFile } from "node:fs/promises";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { dialogHasFocus, launchChromium } from "./support/browser";
import {
  currentHtml,
  editable,
  handedValue,
  notifications,
  openEditorHarness,
  pasteFiles,
} from "./support/editor-page";

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser.close();
});

const MIB5 = 5 * 1024 * 1024;
const frames = (page: Page) => editable(page).locator("[data-image-status]");

async function loadedFrame(page: Page, index = 0) {
  const frame = frames(page).nth(index);
  await editable(page).locator('[data-image-status="loaded"]').nth(index).waitFor();
  return frame;
}

describe("pasting pictures", () => {
  it("accepts a picture of exactly 5 MiB and refuses one byte more for its size", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable", quiet: "1" });
    await pasteFiles(page, [{ name: "big.png", type: "image/png", size: MIB5, picture: { width: 200, height: 100 } }]);
    await loadedFrame(page);
    await pasteFiles(page, [
      { name: "bigger.png", type: "image/png", size: MIB5 + 1, picture: { width: 200, height: 100 } },
    ]);
    await page.locator('section[aria-label="Notifications"] li').first().waitFor();
    expect(await notifications(page)).toEqual([
      { title: "Image validation error", description: "size", variant: "destructive" },
    ]);
    expect(await frames(page).count()).toBe(1);
    await context.close();
  });

  it("inserts the picture of a paste that also holds a PDF, reports the PDF, and hands out the empty text", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await pasteFiles(page, [
      { name: "offer.pdf", type: "application/pdf", size: 2048 },
      { name: "shot.png", type: "image/png", picture: { width: 300, height: 150 } },
    ]);
    await loadedFrame(page);
    expect(await notifications(page)).toEqual([
      { title: "Image validation error", description: "type", variant: "destructive" },
    ]);
    expect(await frames(page).count()).toBe(1);
    // a document holding only a picture has no text
    expect(await handedValue(page)).toBe("");
    expect(await currentHtml(page)).toBe("");
    const stored = await page.evaluate(() =>
      (
        document.querySelector(".rich-text-content") as HTMLElement & { editor: { getHTML(): string } }
      ).editor.getHTML(),
    );
    expect(stored).toMatch(/^<img src="data:image\/png;base64,[^"]+" alt="" title="" width="300" height="150">/);
    await context.close();
  });

  it("reports both reasons for a large file that is no picture", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await pasteFiles(page, [{ name: "archive.zip", type: "application/zip", size: MIB5 + 10 }]);
    await page.locator('section[aria-label="Notifications"] li').nth(1).waitFor();
    expect((await notifications(page)).map((entry) => entry.description)).toEqual(["type", "size"]);
    expect(await frames(page).count()).toBe(0);
    await context.close();
  });

  it("ignores picture files dropped on the editor", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(64)], "dropped.png", { type: "image/png" }));
      const target = document.querySelector(".rich-text-content")!;
      const rect = target.getBoundingClientRect();
      target.dispatchEvent(
        new DragEvent("drop", {
          dataTransfer: data,
          bubbles: true,
          cancelable: true,
          clientX: rect.left + 10,
          clientY: rect.top + 10,
        }),
      );
    });
    await page.waitForTimeout(300);
    expect(await frames(page).count()).toBe(0);
    expect(await handedValue(page)).toBeNull();
    await context.close();
  });
});

describe("image block", () => {
  it("shows a 100-pixel picture 120 pixels wide with its actions behind Open menu", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await pasteFiles(page, [{ name: "tiny.png", type: "image/png", picture: { width: 100, height: 100 } }]);
    const frame = await loadedFrame(page);
    expect(await frame.evaluate((element) => element.getBoundingClientRect().width)).toBe(120);
    await frame.hover();
    expect(await frame.getByRole("button", { name: "Download image" }).count()).toBe(0);
    await frame.getByRole("button", { name: "Open menu" }).click();
    const items = await page.getByRole("menuitem").allTextContents();
    expect(items).toEqual(["View image", "Download image", "Copy image to clipboard"]);
    await page.getByRole("menuitem", { name: "View image" }).click();
    const viewer = page.getByRole("dialog");
    await viewer.locator("img").waitFor();
    expect(await viewer.locator("img").getAttribute("src")).toMatch(/^data:image\/png;base64,/);
    await dialogHasFocus(page);
    await page.keyboard.press("Escape");
    await viewer.waitFor({ state: "detached" });
    await context.close();
  });

  it("resizes from a handle, stores the new size, and returns to the old one on Escape", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await pasteFiles(page, [{ name: "wide.png", type: "image/png", picture: { width: 400, height: 200 } }]);
    const frame = await loadedFrame(page);
    await frame.hover();
    const handle = frame.locator('[data-resize-handle="right"]');
    const box = (await handle.boundingBox())!;
    const html = () =>
      page.evaluate(() =>
        (
          document.querySelector(".rich-text-content") as HTMLElement & { editor: { getHTML(): string } }
        ).editor.getHTML(),
      );
    const start = await html();
    expect(start).toContain('width="400" height="200"');

    // Escape in the middle of a drag restores the size and changes nothing
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 60, box.y + box.height / 2, { steps: 4 });
    expect(await frame.evaluate((element) => element.getBoundingClientRect().width)).toBeGreaterThan(500);
    await page.keyboard.press("Escape");
    expect(await frame.evaluate((element) => element.getBoundingClientRect().width)).toBe(400);
    await page.mouse.up();
    expect(await html()).toBe(start);

    // a finished drag stores width and height: twice the movement, the picture stays centred
    await frame.hover();
    const again = (await frame.locator('[data-resize-handle="right"]').boundingBox())!;
    await page.mouse.move(again.x + again.width / 2, again.y + again.height / 2);
    await page.mouse.down();
    await page.mouse.move(again.x + again.width / 2 + 50, again.y + again.height / 2, { steps: 4 });
    await page.mouse.up();
    const stored = await html();
    const width = Number(/width="(\d+)"/.exec(stored)?.[1]);
    const height = Number(/height="(\d+)"/.exec(stored)?.[1]);
    expect(width).toBeGreaterThanOrEqual(498);
    expect(width).toBeLessThanOrEqual(502);
    expect(height).toBe(Math.round(width / 2));
    await context.close();
  });

  it('downloads a pasted PNG without alt text as "image.png" and reports it', async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" }, { acceptDownloads: true });
    await pasteFiles(page, [{ name: "shot.png", type: "image/png", picture: { width: 300, height: 150 } }]);
    const frame = await loadedFrame(page);
    await frame.hover();
    const download = page.waitForEvent("download");
    await frame.getByRole("button", { name: "Download image" }).click();
    const file = await download;
    expect(file.suggestedFilename()).toBe("image.png");
    const bytes = await readFile((await file.path())!);
    expect([...bytes.subarray(1, 4)].map((code) => String.fromCharCode(code)).join("")).toBe("PNG");
    await page.locator('section[aria-label="Notifications"] li').first().waitFor();
    expect(await notifications(page)).toEqual([
      { title: "Download", description: "Image action success", variant: "default" },
    ]);
    await context.close();
  });

  it("copies the picture to the clipboard and reports it", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await context.grantPermissions(["clipboard-read", "clipboard-write"]);
    await pasteFiles(page, [{ name: "shot.png", type: "image/png", picture: { width: 300, height: 150 } }]);
    const frame = await loadedFrame(page);
    await frame.hover();
    await frame.getByRole("button", { name: "Copy image to clipboard" }).click();
    await page.locator('section[aria-label="Notifications"] li').first().waitFor();
    expect(await notifications(page)).toEqual([
      { title: "Copy Image", description: "Image action success", variant: "default" },
    ]);
    const types = await page.evaluate(async () => (await navigator.clipboard.read()).flatMap((item) => item.types));
    expect(types).toContain("image/png");
    await context.close();
  });

  it("offers Remove image for a picture that cannot load: a broken one, or one at a relative address", async () => {
    const { context, page } = await openEditorHarness(browser, {
      only: "editable",
      value: '<img src="data:image/png;base64,AAAA"><img src="/no-such-picture.png">',
    });
    const html = () =>
      page.evaluate(() =>
        (
          document.querySelector(".rich-text-content") as HTMLElement & { editor: { getHTML(): string } }
        ).editor.getHTML(),
      );
    await expect.poll(() => editable(page).locator('[data-image-status="failed"]').count()).toBe(2);
    const failed = editable(page).locator('[data-image-status="failed"]').first();
    expect(await failed.getByText("Failed to load image").isVisible()).toBe(true);
    await failed.getByRole("button", { name: "Remove image" }).click();
    expect(await frames(page).count()).toBe(1);
    expect((await html()).match(/<img /g)).toHaveLength(1);
    await context.close();
  });
});
