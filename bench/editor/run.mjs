// Per-keystroke time of the rich-text editor in Chromium, in pairs whose ratio shows whether typing
// cost grows with the document: a paragraph of a 2,000-paragraph document against the only paragraph
// of a short one, and a 10,000-line code block (language set, and detected) against that paragraph.
// Needs `npm run build:e2e` first. Run: node bench/editor/run.mjs [--profile]
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { loadavg } from "node:os";
import { resolve } from "node:path";
import { chromium } from "playwright-core";
import { codeBlockHtml, paragraphsHtml } from "./documents.mjs";
import { serveFolder } from "./static-server.mjs";

const BUILD = process.argv.find((arg) => arg.startsWith("--build="))?.slice("--build=".length);
const WEB_ROOT = BUILD ? resolve(BUILD) : fileURLToPath(new URL("../../build/web-e2e", import.meta.url));
const WARMUP = 8;
const KEYSTROKES = Number(process.argv.find((arg) => arg.startsWith("--keys="))?.slice("--keys=".length) ?? 80);
const PAUSE_MS = 25;
const CODE_LINES = 10_000;
const PROFILE = process.argv.includes("--profile");
const ONLY = process.argv
  .find((arg) => arg.startsWith("--only="))
  ?.slice("--only=".length)
  .split(",");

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

/** The functions that took the most time of their own in a CPU profile, with their share. */
function topFunctions(profile, count) {
  const self = new Map();
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const deltas = profile.timeDeltas;
  let total = 0;
  profile.samples.forEach((id, index) => {
    const node = byId.get(id);
    const { functionName, url, lineNumber } = node.callFrame;
    const file = url.split("/").pop() || "";
    const key = `${functionName || "(anonymous)"} ${file}:${lineNumber + 1}`;
    const ms = (deltas[index] ?? 0) / 1000;
    total += ms;
    self.set(key, (self.get(key) ?? 0) + ms);
  });
  return [...self]
    .sort((a, b) => b[1] - a[1])
    .slice(0, count)
    .map(
      ([key, ms]) => `      ${ms.toFixed(0).padStart(6)} ms ${((100 * ms) / total).toFixed(1).padStart(5)} %  ${key}`,
    )
    .join("\n");
}

/**
 * Opens the harness with `html`, puts the caret at the end of the paragraph numbered
 * `place.paragraph` or at the end of line `place.line` of the first code block, and types; each
 * keystroke is timed in the page from its keydown to the end of the work it caused (editor
 * update, change callback, style and layout), read in the task after the key's events.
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
      if (
        where.paragraph &&
        node.type.name === "paragraph" &&
        node.textContent.startsWith(`Paragraph ${where.paragraph}:`)
      ) {
        target = pos + 1 + node.content.size;
      }
      if (where.line && node.type.name === "codeBlock") {
        const lines = node.textContent.split("\n");
        const offset = lines.slice(0, where.line).join("\n").length;
        target = pos + 1 + offset;
      }
      return true;
    });
    editor.chain().focus().setTextSelection(target).scrollIntoView().run();
    window.__keystrokeTimes = [];
    window.__pausePasses = [];
    window.__lastKeyAt = 0;
    const view = editor.view;
    const dispatch = view.dispatch;
    view.dispatch = (transaction) => {
      if (transaction.getMeta("codeHighlight$")?.pause !== true) return dispatch.call(view, transaction);
      const started = performance.now();
      dispatch.call(view, transaction);
      const at = performance.now();
      const language = document.querySelector("pre")?.getAttribute("data-highlight-language") ?? null;
      window.__pausePasses.push({ ms: at - started, at, language });
    };
    dom.addEventListener(
      "keydown",
      () => {
        const start = performance.now();
        window.__lastKeyAt = start;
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
  let cdp = null;
  let metricsBefore = null;
  for (let index = 0; index < WARMUP + KEYSTROKES; index += 1) {
    if (PROFILE && index === WARMUP) {
      cdp = await page.context().newCDPSession(page);
      await cdp.send("Profiler.enable");
      await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
      await cdp.send("Profiler.start");
      await cdp.send("Performance.enable");
      metricsBefore = await cdp.send("Performance.getMetrics");
    }
    await page.keyboard.type(letters[index % letters.length]);
    await page.waitForTimeout(PAUSE_MS);
  }
  const profile = cdp ? (await cdp.send("Profiler.stop")).profile : null;
  let perKey = null;
  if (cdp) {
    // Browser work per keystroke, by kind: script, style recalculation, layout.
    const after = await cdp.send("Performance.getMetrics");
    const value = (metrics, name) => metrics.metrics.find((metric) => metric.name === name)?.value ?? 0;
    perKey = Object.fromEntries(
      ["ScriptDuration", "RecalcStyleDuration", "LayoutDuration", "TaskDuration"].map((name) => [
        name,
        ((value(after, name) - value(metricsBefore, name)) * 1000) / KEYSTROKES,
      ]),
    );
  }
  const times = await page.evaluate(() => window.__keystrokeTimes);
  // Keystrokes slow enough to leave a typing pause between them let a whole-block pass in.
  const passesWhileTyping = await page.evaluate(
    () => window.__pausePasses.filter((pass) => pass.at < window.__lastKeyAt).length,
  );
  // After a typing pause the block is highlighted whole and its language detected again: time that pass.
  const pausePass = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const started = performance.now();
        const poll = () => {
          const pass = window.__pausePasses.find((candidate) => candidate.at > window.__lastKeyAt);
          if (pass || performance.now() - started > 10_000) resolve(pass ?? null);
          else setTimeout(poll, 50);
        };
        poll();
      }),
  );
  await context.close();
  const sorted = times.slice(WARMUP).sort((a, b) => a - b);
  return {
    median: percentile(sorted, 0.5),
    p95: percentile(sorted, 0.95),
    count: sorted.length,
    language,
    pausePass,
    passesWhileTyping,
    profile,
    perKey,
  };
}

async function main() {
  if (!existsSync(`${WEB_ROOT}/harness/editor.html`)) {
    console.error(`${WEB_ROOT}/harness/editor.html is missing: run \`npm run build:e2e\` first`);
    process.exit(1);
  }
  const { server, url } = await serveFolder(WEB_ROOT);
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: CHROMIUM_ARGS });
  const loadBefore = loadavg();
  try {
    const cases = [
      ["short", "paragraph of a 1-paragraph document", paragraphsHtml(1), { paragraph: 1 }],
      ["long", "paragraph of a 2,000-paragraph document", paragraphsHtml(2000), { paragraph: 1000 }],
      ["codeSet", "10,000-line code block, language set", codeBlockHtml(CODE_LINES, "typescript"), { line: 5000 }],
      ["codeDetected", "10,000-line code block, language detected", codeBlockHtml(CODE_LINES, null), { line: 5000 }],
    ];
    const results = {};
    for (const [key, label, html, place] of cases) {
      // The short paragraph is every ratio's denominator: always measured.
      if (ONLY && key !== "short" && !ONLY.includes(key)) continue;
      results[key] = { label, ...(await measure(browser, url, html, place)) };
    }
    const row = (result) =>
      `${result.label.padEnd(44)} median ${result.median.toFixed(2).padStart(6)} ms   p95 ${result.p95.toFixed(2).padStart(6)} ms   (${result.count} keys)`;
    for (const result of Object.values(results)) console.log(row(result));
    const ratio = (name, a, b) =>
      console.log(
        `${name.padEnd(44)} median ${(a.median / b.median).toFixed(2).padStart(6)}      p95 ${(a.p95 / b.p95).toFixed(2).padStart(6)}`,
      );
    console.log("ratios");
    const { short, long, codeSet, codeDetected } = results;
    if (long) ratio("2,000 paragraphs / 1 paragraph", long, short);
    if (codeSet) ratio("10,000-line block, language set / paragraph", codeSet, short);
    if (codeDetected) ratio("10,000-line block, detected / paragraph", codeDetected, short);
    const pass = (result) => (result?.pausePass ? `${result.pausePass.ms.toFixed(1)} ms` : "none");
    if (codeDetected) {
      console.log(
        `detected language of the TypeScript block: ${codeDetected.language}` +
          (codeDetected.pausePass ? ` (again after a typing pause: ${codeDetected.pausePass.language})` : ""),
      );
    }
    if (codeSet || codeDetected) {
      console.log(
        `whole-block pass after a typing pause: language set ${pass(codeSet)}, detected ${pass(codeDetected)} (once per pause, not per keystroke); passes while typing: language set ${codeSet?.passesWhileTyping ?? "-"}, detected ${codeDetected?.passesWhileTyping ?? "-"}`,
      );
    }
    const loadAfter = loadavg();
    console.log(`load average (1 min) before ${loadBefore[0].toFixed(2)}, after ${loadAfter[0].toFixed(2)}`);
    if (PROFILE) {
      for (const result of Object.values(results)) {
        const perKey = Object.entries(result.perKey)
          .map(([name, ms]) => `${name.replace("Duration", "")} ${ms.toFixed(2)} ms`)
          .join(", ");
        console.log(`\n${result.label}: per keystroke ${perKey}`);
        console.log(`most self time while typing:\n${topFunctions(result.profile, 15)}`);
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
}

await main();
