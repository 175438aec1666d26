import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchChromium } from "./support/browser";
import { currentHtml, editable, handedValue, loadHtml, openEditorHarness } from "./support/editor-page";

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser.close();
});

const toolbar = (page: Page) => page.getByRole("toolbar", { name: "Formatting" });

async function selectAll(page: Page) {
  await editable(page).click();
  await page.keyboard.press("Control+A");
}

describe("text colour", () => {
  it("colours the selection with the palette value and continues without colour after Enter", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await editable(page).pressSequentially("hello");
    await page.keyboard.press("Control+A");
    await toolbar(page).getByRole("button", { name: "Text color" }).click();
    await page.getByRole("button", { name: "Bold blue" }).click();
    expect(await handedValue(page)).toBe(
      '<p class="text-node"><span style="color: var(--mt-accent-bold-blue);">hello</span></p>',
    );
    // the pop-over stays open and marks the chosen swatch
    expect(await page.getByRole("button", { name: "Bold blue" }).getAttribute("aria-pressed")).toBe("true");
    await page.keyboard.press("Escape");
    await editable(page).click();
    await page.keyboard.press("End");
    await page.keyboard.press("Enter");
    await page.keyboard.type("next");
    expect(await handedValue(page)).toBe(
      '<p class="text-node"><span style="color: var(--mt-accent-bold-blue);">hello</span></p><p class="text-node">next</p>',
    );
    await context.close();
  });

  it("names the first swatch of the third palette after the theme", async () => {
    for (const [theme, name] of [
      ["light", "White"],
      ["dark", "Black"],
    ] as const) {
      const { context, page } = await openEditorHarness(browser, { only: "editable", theme });
      await toolbar(page).getByRole("button", { name: "Text color" }).click();
      const third = page.getByRole("group", { name: "Palette 3" }).getByRole("button");
      expect(await third.first().getAttribute("aria-label")).toBe(name);
      expect(await page.getByRole("group", { name: "Palette 1" }).getByRole("button").count()).toBe(7);
      await context.close();
    }
  });
});

describe("marks and Enter", () => {
  it("starts the block after Enter without bold, italic, strikethrough or inline code", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await editable(page).click();
    for (const [keys, tag] of [
      ["Control+B", "strong"],
      ["Control+I", "em"],
      ["Control+Shift+S", "s"],
      ["Control+E", "code"],
    ] as const) {
      await loadHtml(page, "");
      await editable(page).click();
      await page.keyboard.press(keys);
      await page.keyboard.type("on");
      await page.keyboard.press("Enter");
      await page.keyboard.type("off");
      const html = await currentHtml(page);
      expect(html, tag).toContain(`>on</${tag}></p><p class="text-node">off</p>`);
    }
    await context.close();
  });

  it("clears every mark with Clear formatting and marks the active buttons", async () => {
    const { context, page } = await openEditorHarness(browser, {
      only: "editable",
      value: '<p class="text-node"><strong><em>both</em></strong></p>',
    });
    await selectAll(page);
    expect(await toolbar(page).getByRole("button", { name: "Bold" }).getAttribute("aria-pressed")).toBe("true");
    await toolbar(page).getByRole("button", { name: "More formatting" }).click();
    await page.getByRole("menuitem", { name: /^Clear formatting/ }).click();
    expect(await handedValue(page)).toBe('<p class="text-node">both</p>');
    expect(await toolbar(page).getByRole("button", { name: "Bold" }).getAttribute("aria-pressed")).toBe("false");
    await context.close();
  });

  it("disables formatting and text styles inside a code block", async () => {
    const { context, page } = await openEditorHarness(browser, {
      only: "editable",
      value: '<pre class="block-node"><code>x</code></pre>',
    });
    await editable(page).locator("pre").click();
    for (const name of ["Bold", "Italic", "Strikethrough", "Text styles", "More formatting", "Insert link"]) {
      expect(await toolbar(page).getByRole("button", { name, exact: true }).isDisabled(), name).toBe(true);
    }
    await context.close();
  });
});

describe("shortcut texts", () => {
  it("writes key symbols in tooltips and spells them out in menu item names, with Mac symbols on a Mac", async () => {
    const cases = [
      { init: undefined, tooltip: "Bold Ctrl B", item: "Heading 1, Control + Alt + 1", keys: "Ctrl Alt 1" },
      {
        init: "Object.defineProperty(Navigator.prototype, 'platform', { get: () => 'MacIntel' });",
        tooltip: "Bold ⌘ B",
        item: "Heading 1, Command + Option + 1",
        keys: "⌘ ⌥ 1",
      },
    ];
    for (const expected of cases) {
      const { context, page } = await openEditorHarness(browser, { only: "editable" }, {}, expected.init);
      await toolbar(page).getByRole("button", { name: "Bold" }).hover();
      expect(await page.getByRole("tooltip").first().textContent()).toBe(expected.tooltip);
      await toolbar(page).getByRole("button", { name: "Text styles" }).click();
      const item = page.getByRole("menuitem", { name: expected.item, exact: true });
      expect(await item.locator("kbd").textContent()).toBe(expected.keys);
      await context.close();
    }
  });

  it("toggles a heading from the text styles menu and highlights the current style", async () => {
    const { context, page } = await openEditorHarness(browser, {
      only: "editable",
      value: '<p class="text-node">Title</p>',
    });
    await editable(page).click();
    await toolbar(page).getByRole("button", { name: "Text styles" }).click();
    await page.getByRole("menuitem", { name: /^Heading 2,/ }).click();
    expect(await handedValue(page)).toBe('<h2 class="heading-node">Title</h2>');
    expect(await toolbar(page).getByRole("button", { name: "Text styles" }).getAttribute("data-active")).toBe("true");
    await toolbar(page).getByRole("button", { name: "Text styles" }).click();
    expect(await page.getByRole("menuitem", { name: /^Heading 2,/ }).getAttribute("data-active")).toBe("true");
    await page.getByRole("menuitem", { name: /^Heading 2,/ }).click();
    expect(await handedValue(page)).toBe('<p class="text-node">Title</p>');
    await context.close();
  });
});

describe("links", () => {
  it("saves the URL as the link text when the display text is empty and continues in a new paragraph", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await editable(page).click();
    await toolbar(page).getByRole("button", { name: "Insert link" }).click();
    await page.getByLabel("URL").fill("example.com");
    await page.getByRole("button", { name: "Save" }).click();
    expect(await page.getByText(/valid absolute URL/).isVisible()).toBe(true);
    expect(await handedValue(page)).toBeNull();
    await page.getByLabel("URL").fill("https://example.com/docs");
    await page.getByRole("button", { name: "Save" }).click();
    await page.keyboard.type("after");
    expect(await handedValue(page)).toBe(
      '<p class="text-node"><a class="link" href="https://example.com/docs" target="">https://example.com/docs</a></p><p class="text-node">after</p>',
    );
    await context.close();
  });

  it("links the selected text in a new tab, and the bubble edits, copies and clears the link", async () => {
    const { context, page } = await openEditorHarness(browser, {
      only: "editable",
      value: '<p class="text-node">read this</p>',
    });
    await context.grantPermissions(["clipboard-read", "clipboard-write"]);
    await selectAll(page);
    await toolbar(page).getByRole("button", { name: "Insert link" }).click();
    expect(await page.getByLabel("Display Text (optional)").inputValue()).toBe("read this");
    await page.getByLabel("URL").fill("https://example.com/x");
    await page.getByRole("switch").click();
    await page.getByRole("button", { name: "Save" }).click();
    expect(await currentHtml(page)).toBe(
      '<p class="text-node"><a class="link" href="https://example.com/x" target="_blank">read this</a></p><p class="text-node"></p>',
    );

    // clicking inside the link selects all of it and shows the bubble
    await editable(page).locator("a").click();
    const bubble = page.getByRole("dialog", { name: "Link" });
    await bubble.getByRole("button", { name: "Copy" }).click();
    await bubble.getByRole("button", { name: "Copied!" }).waitFor();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe("https://example.com/x");
    await bubble.getByRole("button", { name: "Copy" }).waitFor({ timeout: 2000 });

    const popup = page.waitForEvent("popup");
    await bubble.getByRole("button", { name: "Open link in a new tab" }).click();
    const opened = await popup;
    expect(await opened.evaluate(() => window.opener)).toBeNull();
    await opened.close();

    await bubble.getByRole("button", { name: "Edit link" }).click();
    expect(await bubble.getByLabel("URL").inputValue()).toBe("https://example.com/x");
    expect(await bubble.getByRole("switch").getAttribute("aria-checked")).toBe("true");
    await bubble.getByLabel("URL").fill("https://example.com/y");
    await bubble.getByRole("switch").click();
    await bubble.getByRole("button", { name: "Save" }).click();
    expect(await currentHtml(page)).toBe(
      '<p class="text-node"><a class="link" href="https://example.com/y" target="">read this</a></p><p class="text-node"></p>',
    );

    await editable(page).locator("a").click();
    await page.getByRole("dialog", { name: "Link" }).getByRole("button", { name: "Clear link" }).click();
    expect(await currentHtml(page)).toBe('<p class="text-node">read this</p><p class="text-node"></p>');
    await context.close();
  });

  it("links selected text to a pasted address", async () => {
    const { context, page } = await openEditorHarness(browser, {
      only: "editable",
      value: '<p class="text-node">our site</p>',
    });
    await selectAll(page);
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData("text/plain", "https://example.com/site");
      document
        .querySelector(".rich-text-content")!
        .dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    });
    expect(await handedValue(page)).toBe(
      '<p class="text-node"><a class="link" href="https://example.com/site">our site</a></p>',
    );
    await context.close();
  });

  it("makes a typed address a link without target, and text typed after it stays outside", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await editable(page).pressSequentially("see example.com and more");
    expect(await handedValue(page)).toBe(
      '<p class="text-node">see <a class="link" href="http://example.com">example.com</a> and more</p>',
    );
    await context.close();
  });
});
