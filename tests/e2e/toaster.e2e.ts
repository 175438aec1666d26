import { afterAll, beforeAll, beforeEach, afterEach, describe, expect, it } from "vitest";
import type { Browser, BrowserContext, Locator, Page } from "playwright-core";
import { launchChromium } from "./support/browser";
import { E2E_WEB_URL } from "./support/ports";

// The Toaster on its harness page. The page's clock is faked so display times
// are stepped exactly; animations still run in real time.
let browser: Browser;
let context: BrowserContext;
let page: Page;
const CLOCK_START = Date.parse("2026-01-05T09:00:00Z");

beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser.close();
});

async function openHarness(width = 1100, height = 720): Promise<void> {
  context = await browser.newContext({ viewport: { width, height } });
  page = await context.newPage();
  await page.clock.install({ time: CLOCK_START });
  await page.goto(`${E2E_WEB_URL}/harness/toaster.html`);
  await page.getByText("Toaster harness").waitFor();
  // From here the page's time moves only when a test steps it.
  await page.clock.pauseAt(CLOCK_START + 60_000);
}
beforeEach(async () => {
  await openHarness();
});
afterEach(async () => {
  await context.close();
});

const raise = (title: string, description = "") =>
  page.evaluate(([t, d]) => window.toasterHarness.toast({ title: t, description: d }), [title, description] as const);
const shownToasts = (): Locator => page.locator('.tamiro-toast[data-state="open"]');
const openStates = () => page.evaluate(() => window.toasterHarness.openStates());

async function dragToast(dx: number, dy = 0): Promise<void> {
  const box = (await shownToasts().first().boundingBox())!;
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx, y + dy, { steps: 10 });
  await page.mouse.up();
}

describe("Toaster in a browser", () => {
  it("shows one toast at a time: the second replaces the first at once", async () => {
    await raise("First", "one");
    await raise("Second", "two");
    await expect.poll(() => shownToasts().count()).toBe(1);
    expect(await page.locator(".tamiro-toast").count()).toBe(1);
    expect(await shownToasts().innerText()).toContain("Second");
  });

  it("closes a toast by itself 5 seconds after it opened", async () => {
    await page.evaluate(() =>
      window.toasterHarness.notify({ message: "Saved", description: "All good", type: "success" }),
    );
    await shownToasts().waitFor();
    await page.clock.runFor(4900);
    expect(await openStates()).toEqual([true]);
    await page.clock.runFor(200);
    expect(await openStates()).toEqual([false]);
    await page.locator(".tamiro-toast").waitFor({ state: "detached" });
  });

  it("pauses while the pointer is over it and resumes with the time it had left", async () => {
    await page.mouse.move(5, 5);
    await raise("Hover me");
    await shownToasts().waitFor();
    await page.clock.runFor(2000);
    const box = (await shownToasts().boundingBox())!;
    await page.mouse.move(box.x + 20, box.y + 20, { steps: 3 });
    await page.clock.runFor(20_000);
    expect(await openStates()).toEqual([true]);
    await page.mouse.move(5, 5, { steps: 3 });
    await page.clock.runFor(2900);
    expect(await openStates()).toEqual([true]);
    await page.clock.runFor(200);
    expect(await openStates()).toEqual([false]);
  });

  it("pauses while the window has lost focus", async () => {
    await raise("Blur");
    await shownToasts().waitFor();
    await page.clock.runFor(1000);
    await page.evaluate(() => window.dispatchEvent(new Event("blur")));
    await page.clock.runFor(20_000);
    expect(await openStates()).toEqual([true]);
    await page.evaluate(() => window.dispatchEvent(new Event("focus")));
    await page.clock.runFor(3900);
    expect(await openStates()).toEqual([true]);
    await page.clock.runFor(200);
    expect(await openStates()).toEqual([false]);
  });

  it("snaps back after a 40 px swipe, closes after 60 px, and never moves left", async () => {
    await raise("Swipe");
    await shownToasts().waitFor();
    const start = (await shownToasts().boundingBox())!.x;

    await dragToast(40);
    await page.waitForTimeout(300);
    expect(await openStates()).toEqual([true]);
    expect(await page.locator(".tamiro-toast").getAttribute("data-swipe")).toBe("cancel");
    expect((await shownToasts().boundingBox())!.x).toBeCloseTo(start, 0);

    const box = (await shownToasts().boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 - 80, box.y + box.height / 2, { steps: 10 });
    expect((await shownToasts().boundingBox())!.x).toBeCloseTo(start, 0);
    await page.mouse.up();
    expect(await openStates()).toEqual([true]);

    await dragToast(60);
    expect(await openStates()).toEqual([false]);
    await page.locator(".tamiro-toast").waitFor({ state: "detached" });
  });

  it("moves focus to the region on F8 and closes the toast on Escape", async () => {
    await raise("Keys", "press F8");
    await shownToasts().waitFor();
    await page.locator("#outside").focus();
    await page.keyboard.press("F8");
    const focused = await page.evaluate(() => ({
      tag: document.activeElement?.tagName,
      region: document.activeElement?.closest('[role="region"]')?.getAttribute("aria-label"),
    }));
    expect(focused).toEqual({ tag: "OL", region: "Notifications (F8)" });
    await page.keyboard.press("Tab");
    expect(await page.evaluate(() => document.activeElement?.classList.contains("tamiro-toast"))).toBe(true);
    await page.keyboard.press("Escape");
    expect(await openStates()).toEqual([false]);
  });

  it("lets clicks through the empty viewport", async () => {
    await page.evaluate(() => {
      const target = document.createElement("button");
      target.id = "corner";
      target.textContent = "corner";
      target.style.cssText = "position:fixed;right:20px;bottom:20px";
      target.onclick = () => (target.dataset.clicked = "yes");
      document.body.append(target);
    });
    await page.mouse.click(1100 - 30, 720 - 28);
    expect(await page.locator("#corner").getAttribute("data-clicked")).toBe("yes");
  });
});

describe("viewport placement", () => {
  async function viewportBox() {
    await raise("Placed");
    await shownToasts().waitFor();
    return (await page.locator("ol").boundingBox())!;
  }

  it("sits at the bottom right, at most 420 px wide, in a wide window", async () => {
    const box = await viewportBox();
    expect(box.width).toBe(420);
    expect(box.x + box.width).toBe(1100);
    expect(box.y + box.height).toBe(720);
  });

  it.each([
    [700, 700],
    [500, 500],
  ])("in a %i px window: full width below 768 px, at the top below 640 px", async (width, expectedWidth) => {
    await context.close();
    await openHarness(width, 600);
    const box = await viewportBox();
    expect(box.width).toBe(expectedWidth);
    if (width < 640) expect(box.y).toBe(0);
    else expect(box.y + box.height).toBe(600);
  });
});
