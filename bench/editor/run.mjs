// Per-keystroke time of the rich-text editor in Chromium: typing in a paragraph of a
// 2,000-paragraph document and inside a 300-line code block (language set, and detected).
// Needs `npm run build:e2e` first. Run: node bench/editor/run.mjs
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { codeBlockHtml, paragraphsHtml } from "./documents.mjs";
import { serveFolder } from "./static-server.mjs";

const WEB_ROOT = fileURLToPath(new URL("../../build/web-e2e", import.meta.url));
const WARMUP = 8;
const KEYSTROKES = 80;
const PAUSE_MS = 25;

// Same flags as the end-to-end runs: Debian's Chromium, no outside network.
const CHROMIUM_ARGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

function percentile(sorted, fraction) {
  const index = Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1);
  return sorted[Math.max(0, index)];
}

/**
 * Opens the harness with `html`, puts the caret where `place` says and types; each keystroke is
 * timed in the page from its keydown to the end of the work it caused (editor update, change
 * callback, style and layout), read in the task after the key's events.
 */
async function measure(browser, baseUrl, html, place) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 900 } });
  await context.addInitScript((value) => {
    window.__editorHarness = { value, only: "editable", quiet: true };
  }, html);
  const page = await context.newPage();
  await page.goto(`${baseUrl}/harness/editor.html`);
  await page.locator(".rich-text-content").waitFor();
  const language = await page.evaluate((where) => {
    const dom = document.querySelector(".rich-text-content");
    const editor = dom.editor;
    let target = null;
    editor.state.doc.descendants((node, pos) => {
      if (target !== null) return false;
      if (where === "paragraph" && node.type.name === "paragraph" && node.textContent.startsWith("Paragraph 1000:")) {
        target = pos + 1 + node.content.size;
      }
      if (where === "code" && node.type.name === "codeBlock") {
        const lines = node.textContent.split("\n");
        const offset = lines.slice(0, 150).join("\n").length;
        target = pos + 1 + offset;
      }
      return true;
    });
    editor.chain().focus().setTextSelection(target).scrollIntoView().run();
    window.__keystrokeTimes = [];
    dom.addEventListener(
      "keydown",
      () => {
        const start = performance.now();
        setTimeout(() => {
          const selection = window.getSelection();
          if (selection && selection.rangeCount > 0) selection.getRangeAt(0).getBoundingClientRect();
          void document.body.offsetHeight;
          window.__keystrokeTimes.push(performance.now() - start);
        }, 0);
      },
      true,
    );
    return document.querySelector("pre")?.getAttribute("data-highlight-language") ?? null;
  }, place);
  const letters = "abcdefghijklmnopqrstuvwxyz";
  for (let index = 0; index < WARMUP + KEYSTROKES; index += 1) {
    await page.keyboard.type(letters[index % letters.length]);
    await page.waitForTimeout(PAUSE_MS);
  }
  const times = await page.evaluate(() => window.__keystrokeTimes);
  // After a typing pause the block is highlighted whole and its language detected again: time that pass.
  const pausePass = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const view = document.querySelector(".rich-text-content").editor.view;
        const dispatch = view.dispatch;
        view.dispatch = (transaction) => {
          if (transaction.getMeta("codeHighlight$")?.pause !== true) return dispatch.call(view, transaction);
          const started = performance.now();
          dispatch.call(view, transaction);
          const ms = performance.now() - started;
          view.dispatch = dispatch;
          resolve({ ms, language: document.querySelector("pre")?.getAttribute("data-highlight-language") ?? null });
        };
        setTimeout(() => resolve(null), 3000);
      }),
  );
  await context.close();
  const sorted = times.slice(WARMUP).sort((a, b) => a - b);
  return { median: percentile(sorted, 0.5), p95: percentile(sorted, 0.95), count: sorted.length, language, pausePass };
}

async function main() {
  if (!existsSync(`${WEB_ROOT}/harness/editor.html`)) {
    console.error("build/web-e2e/harness/editor.html is missing: run `npm run build:e2e` first");
    process.exit(1);
  }
  const { server, url } = await serveFolder(WEB_ROOT);
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: CHROMIUM_ARGS });
  try {
    const paragraph = await measure(browser, url, paragraphsHtml(2000), "paragraph");
    const codeSet = await measure(browser, url, codeBlockHtml(300, "typescript"), "code");
    const codeDetected = await measure(browser, url, codeBlockHtml(300, null), "code");
    const row = (name, result) =>
      `${name.padEnd(44)} median ${result.median.toFixed(2).padStart(6)} ms   p95 ${result.p95.toFixed(2).padStart(6)} ms   (${result.count} keys)`;
    console.log(row("paragraph in a 2,000-paragraph document", paragraph));
    console.log(row("300-line code block, language set", codeSet));
    console.log(row("300-line code block, language detected", codeDetected));
    const pass = (result) => (result.pausePass ? `${result.pausePass.ms.toFixed(1)} ms` : "none");
    console.log(
      `detected language of the TypeScript block: ${codeDetected.language}` +
        (codeDetected.pausePass ? ` (again after a typing pause: ${codeDetected.pausePass.language})` : ""),
    );
    console.log(
      `whole-block pass after a typing pause: language set ${pass(codeSet)}, detected ${pass(codeDetected)} (once per pause, not per keystroke)`,
    );
    console.log(
      `ratio code block / paragraph (median): language set ${(codeSet.median / paragraph.median).toFixed(2)}, detected ${(codeDetected.median / paragraph.median).toFixed(2)}`,
    );
    console.log(
      `ratio code block / paragraph (p95):    language set ${(codeSet.p95 / paragraph.p95).toFixed(2)}, detected ${(codeDetected.p95 / paragraph.p95).toFixed(2)}`,
    );
  } finally {
    await browser.close();
    server.close();
  }
}

await main();
