import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser } from "playwright-core";
import { launchChromium } from "./support/browser";
import { currentHtml, editable, loadHtml, openEditorHarness, readOnly } from "./support/editor-page";

let browser: Browser;
beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser.close();
});

const tsLines = (count: number) =>
  Array.from({ length: count }, (_, index) =>
    index % 3 === 0
      ? `export const value${index}: number = ${index};`
      : `function f${index}(): string { return "s${index}"; }`,
  ).join("\n");

/** TypeScript that detection takes for TypeScript, `count` times five lines, escaped for HTML. */
const tsModule = (count: number) =>
  Array.from({ length: count }, (_, index) => [
    `interface Row${index} { id: number; name: string }`,
    `export async function loadRow${index}(client: Client): Promise<Row${index}> {`,
    `  const response = await client.get<Row${index}>(\`/rows/${index}\`);`,
    `  return response.body as Row${index};`,
    `}`,
  ])
    .flat()
    .join("\n")
    .replaceAll("<", "&lt;")
    .replaceAll(">", "&gt;");

describe("code highlighting", () => {
  it("highlights typed code for display only and draws the lines that scroll into view", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await editable(page).focus();
    await page.keyboard.type("```typescript const answer = 42;");
    const pre = editable(page).locator("pre");
    expect(await pre.getAttribute("data-highlight-language")).toBe("typescript");
    expect(await pre.locator(".hljs-keyword").first().textContent()).toBe("const");
    expect(await currentHtml(page)).toBe(
      '<pre class="block-node"><code class="language-typescript">const answer = 42;</code></pre>',
    );

    await loadHtml(page, `<pre class="block-node"><code class="language-typescript">${tsLines(300)}</code></pre>`);
    // only the lines around the visible ones carry decorations
    await page.waitForFunction(() =>
      [...document.querySelectorAll("pre .hljs-number")].some((element) => element.textContent === "3"),
    );
    const lastLineTokens = () =>
      page.evaluate(() =>
        [...document.querySelectorAll("pre .hljs-number")].some((element) => element.textContent === "297"),
      );
    expect(await lastLineTokens()).toBe(false);
    await editable(page).evaluate((element) => element.parentElement!.scrollTo(0, element.scrollHeight));
    await page.waitForFunction(() =>
      [...document.querySelectorAll("pre .hljs-number")].some((element) => element.textContent === "297"),
    );
    expect(await currentHtml(page)).not.toContain("hljs");
    await context.close();
  });
});

describe("long code blocks", () => {
  it("detect and highlight in the background, and take typing at once", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    await loadHtml(page, `<pre class="block-node"><code>${tsModule(300)}</code></pre>`);
    const pre = editable(page).locator("pre");
    await page.waitForFunction(
      () => document.querySelector("pre")?.getAttribute("data-highlight-language") === "typescript",
    );
    expect(await pre.locator(".hljs-keyword").first().textContent()).toBe("interface");
    // a line typed at the top is drawn with its tokens before any whole-block pass
    await editable(page).focus();
    await page.evaluate(() => {
      const editor = (
        document.querySelector(".rich-text-content") as HTMLElement & {
          editor: { commands: { setTextSelection(at: number): void } };
        }
      ).editor;
      editor.commands.setTextSelection(1);
    });
    await page.keyboard.type("let typed = 7;");
    await page.keyboard.press("Enter");
    expect(await pre.locator(".hljs-keyword").first().textContent()).toBe("let");
    expect(await pre.locator(".hljs-number").first().textContent()).toBe("7");
    await page.waitForTimeout(1000);
    expect(await pre.getAttribute("data-highlight-language")).toBe("typescript");
    expect((await currentHtml(page)).startsWith('<pre class="block-node"><code>let typed = 7;\ninterface Row0')).toBe(
      true,
    );
    await context.close();
  });
});

describe("look", () => {
  it("defines the palette and highlight tokens for both themes", async () => {
    for (const [theme, blue, keyword] of [
      ["light", "#05c", "#0c5eb1"],
      ["dark", "#85b8ff", "#6699cc"],
    ] as const) {
      const { context, page } = await openEditorHarness(browser, { only: "editable", theme });
      const tokens = await page.evaluate(() => {
        const root = getComputedStyle(document.documentElement);
        return [root.getPropertyValue("--mt-accent-bold-blue").trim(), root.getPropertyValue("--hljs-keyword").trim()];
      });
      // the minifier may shorten colours: #6699cc is written #69c
      const expand = (hex: string) =>
        /^#[0-9a-f]{3}$/i.test(hex) ? `#${[...hex.slice(1)].map((digit) => digit + digit).join("")}` : hex;
      expect(tokens.map(expand)).toEqual([blue, keyword].map(expand));
      await context.close();
    }
  });

  it("keeps the selection visible when the editor loses focus", async () => {
    const { context, page } = await openEditorHarness(browser, {
      only: "editable",
      value: '<p class="text-node">keep me selected</p>',
    });
    await editable(page).click();
    await page.keyboard.press("Control+A");
    await page.locator("h2").first().click();
    expect(await editable(page).locator(".selection").allTextContents()).toEqual(["keep me selected"]);
    await context.close();
  });

  it("selects a link on click in the read-only editor and offers opening and copying it", async () => {
    const { context, page } = await openEditorHarness(browser, {
      only: "readonly",
      readOnlyValue:
        '<p class="text-node">see <a class="link" href="https://example.com/doc" target="_blank">the doc</a></p>',
    });
    await readOnly(page).locator("a").click();
    expect(page.url()).toContain("/harness/editor.html");
    const bubble = page.getByRole("dialog", { name: "Link" });
    await bubble.waitFor();
    expect(
      await bubble
        .getByRole("button")
        .evaluateAll((buttons) => buttons.map((button) => button.getAttribute("aria-label"))),
    ).toEqual(["Open link in a new tab", "Copy"]);
    await context.close();
  });
});

describe("keyboard shortcuts of the toolbar", () => {
  it("formats blocks with their keys", async () => {
    const { context, page } = await openEditorHarness(browser, { only: "editable" });
    const cases: [key: string, html: string][] = [
      ["Control+Alt+1", '<h1 class="heading-node">text</h1>'],
      ["Control+Alt+6", '<h6 class="heading-node">text</h6>'],
      ["Control+Shift+7", '<ol class="list-node"><li><p class="text-node">text</p></li></ol>'],
      ["Control+Shift+8", '<ul class="list-node"><li><p class="text-node">text</p></li></ul>'],
      ["Control+Shift+B", '<blockquote class="block-node"><p class="text-node">text</p></blockquote>'],
      ["Control+Alt+C", '<pre class="block-node"><code>text</code></pre>'],
      ["Control+Alt+Minus", '<p class="text-node">text</p><hr><p class="text-node"></p>'],
    ];
    for (const [key, html] of cases) {
      await loadHtml(page, '<p class="text-node">text</p>');
      await editable(page).focus();
      await page.keyboard.press("End");
      await page.keyboard.press(key);
      expect(await currentHtml(page), key).toBe(html);
    }
    await context.close();
  });
});
