import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchChromium } from "./support/browser";
import { currentHtml, editable, loadHtml, openEditorHarness } from "./support/editor-page";
import { E2E_WEB_URL } from "./support/ports";

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser.close();
});

const P = (inner: string) => `<p class="text-node">${inner}</p>`;

/** Each case: what is typed (key names in braces are pressed) and the HTML it must become. */
const RULES: [typed: string, html: string][] = [
  ["# Title", '<h1 class="heading-node">Title</h1>'],
  ["### Three", '<h3 class="heading-node">Three</h3>'],
  ["###### Six", '<h6 class="heading-node">Six</h6>'],
  ["> quoted", `<blockquote class="block-node">${P("quoted")}</blockquote>`],
  ["- dash", `<ul class="list-node"><li>${P("dash")}</li></ul>`],
  ["+ plus", `<ul class="list-node"><li>${P("plus")}</li></ul>`],
  ["* star", `<ul class="list-node"><li>${P("star")}</li></ul>`],
  ["1. one", `<ol class="list-node"><li>${P("one")}</li></ol>`],
  ["5. five", `<ol class="list-node" start="5"><li>${P("five")}</li></ol>`],
  ["```ts let x", '<pre class="block-node"><code class="language-ts">let x</code></pre>'],
  ["~~~ plain", '<pre class="block-node"><code>plain</code></pre>'],
  ["```python{Enter}x = 1", '<pre class="block-node"><code class="language-python">x = 1</code></pre>'],
  ["---after", `<hr>${P("after")}`],
  ["___ after", `<hr>${P("after")}`],
  ["*** after", `<hr>${P("after")}`],
  ["**bold** x", P("<strong>bold</strong> x")],
  ["__bold__ x", P("<strong>bold</strong> x")],
  ["*it* x", P("<em>it</em> x")],
  ["_it_ x", P("<em>it</em> x")],
  ["~~gone~~ x", P("<s>gone</s> x")],
  ["`code` x", P('<code class="inline" spellcheck="false">code</code> x')],
  ["a -- b... c", P("a — b… c")],
  ["-> <- << >>", P("→ ← « »")],
  ["(c) (r) (tm) (sm)", P("© ® ™ ℠")],
  ["+/- != x^2 y^3", P("± ≠ x² y³")],
  ["1/2 1/4 3/4 ", P("½ ¼ ¾ ")],
  ["2 x 3 and 4*5", P("2 × 3 and 4×5")],
  [`"hi" it's ('so')`, P("“hi” it’s (‘so’)")],
];

async function typeCase(page: Page, typed: string) {
  for (const part of typed.split(/(\{\w+\})/)) {
    if (part === "") continue;
    const key = /^\{(\w+)\}$/.exec(part)?.[1];
    if (key) await page.keyboard.press(key);
    else await page.keyboard.type(part);
  }
}

describe("typing rules", () => {
  it("turns typed patterns into blocks, marks and characters", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    const failures: string[] = [];
    for (const [typed, html] of RULES) {
      await loadHtml(page, "");
      await editable(page).focus();
      await typeCase(page, typed);
      const got = await currentHtml(page);
      if (got !== html) failures.push(`${typed}\n  expected ${html}\n  got      ${got}`);
    }
    expect(failures).toEqual([]);
    await context.close();
  });

  it("applies the mark rules to pasted text as well", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await editable(page).focus();
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData("text/plain", "a **b** and *c* and ~~d~~ and `e`");
      document
        .querySelector(".rich-text-content")!
        .dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    });
    expect(await currentHtml(page)).toBe(
      P('a <strong>b</strong> and <em>c</em> and <s>d</s> and <code class="inline" spellcheck="false">e</code>'),
    );
    await context.close();
  });

  it("makes an image block from the image pattern, its SVG picture embedded as PNG", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await editable(page).focus();
    await page.keyboard.type(`![logo](${E2E_WEB_URL}/Icon.svg "Mark")`);
    await editable(page).locator('[data-image-status="loaded"]').waitFor();
    const html = await page.evaluate(() =>
      (
        document.querySelector(".rich-text-content") as HTMLElement & { editor: { getHTML(): string } }
      ).editor.getHTML(),
    );
    expect(html).toMatch(/<img src="data:image\/png;base64,[^"]+" alt="logo" title="Mark" width="\d+" height="\d+">/);
    await context.close();
  });
});

describe("keyboard", () => {
  it("handles line breaks, list indentation, leaving code blocks, undo and Escape", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    const cases: [keys: string, html: string][] = [
      ["a{Shift+Enter}b{Control+Enter}c", P("a<br>b<br>c")],
      [
        "- one{Enter}two{Tab}",
        `<ul class="list-node"><li>${P("one")}<ul class="list-node"><li>${P("two")}</li></ul></li></ul>`,
      ],
      ["- one{Enter}{Tab}two{Shift+Tab}", `<ul class="list-node"><li>${P("one")}</li><li>${P("two")}</li></ul>`],
      [
        "```js x{Enter}{Enter}{Enter}after",
        `<pre class="block-node"><code class="language-js">x</code></pre>${P("after")}`,
      ],
      ["```js x{ArrowDown}after", `<pre class="block-node"><code class="language-js">x</code></pre>${P("after")}`],
      ["keep{Control+A}{Escape}!", P("keep!")],
      ["one two{Control+Z}", ""],
    ];
    const failures: string[] = [];
    for (const [keys, html] of cases) {
      await loadHtml(page, "");
      await editable(page).focus();
      for (const part of keys.split(/(\{[\w+]+\})/)) {
        if (part === "") continue;
        const key = /^\{([\w+]+)\}$/.exec(part)?.[1];
        if (key) await page.keyboard.press(key);
        else await page.keyboard.type(part);
      }
      const got = await currentHtml(page);
      if (got !== html) failures.push(`${keys}\n  expected ${html}\n  got      ${got}`);
    }
    expect(failures).toEqual([]);

    // Backspace in an empty code block turns it into a paragraph
    await loadHtml(page, '<pre class="block-node"><code class="language-js"></code></pre>');
    await editable(page).focus();
    await page.keyboard.press("Backspace");
    await page.keyboard.type("plain");
    expect(await currentHtml(page)).toBe(P("plain"));
    await context.close();
  });
});
