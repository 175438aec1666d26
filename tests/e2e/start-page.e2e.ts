import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser } from "playwright-core";
import { launchChromium, openPage } from "./support/browser";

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
