import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser } from "playwright-core";
import { launchChromium } from "./support/browser";
import {
  currentHtml,
  editable,
  handedValue,
  loadHtml,
  openEditorHarness,
  pasteHtml,
  readOnly,
  resetEditable,
} from "./support/editor-page";

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser.close();
});

describe("editor value", () => {
  it("hands one typed word as one text-node paragraph, and the empty text once it is deleted", async () => {
    const { context, page } = await openEditorHarness(browser);
    await editable(page).pressSequentially("word");
    expect(await handedValue(page)).toBe('<p class="text-node">word</p>');
    for (let i = 0; i < 4; i += 1) await page.keyboard.press("Backspace");
    expect(await handedValue(page)).toBe("");
    await context.close();
  });

  it("reads the starting value once and calls the blur callback when focus leaves", async () => {
    const start = '<p class="text-node">Start</p>';
    const { context, page } = await openEditorHarness(browser, { value: start, only: "editable" });
    expect(await currentHtml(page)).toBe(start);
    await page.keyboard.press("End");
    await page.keyboard.type("!");
    expect(await handedValue(page)).toBe('<p class="text-node">Start!</p>');
    await page.locator("h2").first().click();
    expect(await page.getByTestId("blur-count").textContent()).toBe("1");
    await context.close();
  });

  it("writes the HTML vocabulary back exactly as it was read", async () => {
    const cases = [
      '<p class="text-node">Plain <strong>bold</strong> <em>italic</em> <s>struck</s> <code class="inline" spellcheck="false">code</code></p>',
      '<h1 class="heading-node">One</h1><h2 class="heading-node">Two</h2><h3 class="heading-node">Three</h3><h4 class="heading-node">Four</h4><h5 class="heading-node">Five</h5><h6 class="heading-node">Six</h6>',
      '<blockquote class="block-node"><p class="text-node">Quoted</p></blockquote>',
      '<ul class="list-node"><li><p class="text-node">a</p><ul class="list-node"><li><p class="text-node">b</p></li></ul></li></ul>',
      '<ol class="list-node"><li><p class="text-node">first</p></li></ol><ol class="list-node" start="4"><li><p class="text-node">fourth</p></li></ol>',
      '<pre class="block-node"><code class="language-typescript">const a = 1;\nlet b = "x";</code></pre><pre class="block-node"><code>no language</code></pre>',
      '<p class="text-node">above</p><hr><p class="text-node">line<br>break</p>',
      '<p class="text-node"><a class="link" href="https://example.com/a" target="_blank">new tab</a> <a class="link" href="https://example.com/b" target="">same tab</a> <a class="link" href="http://example.com">example.com</a></p>',
      '<p class="text-node"><span style="color: var(--mt-accent-bold-blue);">blue</span> <span style="color: hsl(var(--foreground));">default</span></p>',
    ];
    const { context, page } = await openEditorHarness(browser, { value: cases.join(""), only: "editable" });
    expect(await currentHtml(page)).toBe(cases.join(""));
    for (const html of cases) {
      await loadHtml(page, html);
      expect(await currentHtml(page)).toBe(html);
    }
    await context.close();
  });

  it("keeps the text but not the link of script addresses and button anchors, in any letter case", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await pasteHtml(
      page,
      '<p>A <a href="JavaScript:alert(1)">one</a> B <a href="jAvAsCrIpT:void(0)">two</a> C <a data-type="button" href="https://example.com/button">three</a> D <a href="https://example.com/ok">four</a></p>',
      "A one B two C three D four",
    );
    expect(await handedValue(page)).toBe(
      '<p class="text-node">A one B two C three D <a class="link" href="https://example.com/ok">four</a></p>',
    );
    await context.close();

    const loaded = await openEditorHarness(browser, {
      value: '<p><a href="JAVASCRIPT:alert(1)">x</a></p>',
      only: "readonly",
    });
    expect(await currentHtml(loaded.page, "Read-only")).toBe('<p class="text-node">x</p>');
    await loaded.context.close();
  });
});

describe("read-only mode", () => {
  it("shows the content without toolbar, placeholder or editing", async () => {
    const { context, page } = await openEditorHarness(browser, { value: '<p class="text-node">Fixed</p>' });
    const section = page.locator('section[aria-label="Read-only editor"]');
    await expect(section.getByRole("toolbar").count()).resolves.toBe(0);
    expect(await readOnly(page).getAttribute("contenteditable")).toBe("false");
    expect(await readOnly(page).textContent()).toBe("Fixed");
    await expect(page.locator('section[aria-label="Editable editor"]').getByRole("toolbar").count()).resolves.toBe(1);
    await context.close();
  });

  it("shows the placeholder only in the empty editable editor", async () => {
    const { context, page } = await openEditorHarness(browser);
    const placeholder = await editable(page).locator("p").first().getAttribute("data-placeholder");
    expect(placeholder).toBe("Type your description here...");
    expect(await readOnly(page).locator("p[data-placeholder]").count()).toBe(0);
    await resetEditable(page);
    await context.close();
  });
});
