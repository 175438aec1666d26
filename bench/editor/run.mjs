// Per-keystroke time of the rich-text editor against the engine's own floor (the same markup in a
// plain editable element), in Chromium and in WebKitGTK, for a short paragraph, a 2,000-paragraph
// document and a 10,000-line code block; with the longest main-thread task of each run.
// Needs `npm run build:e2e` first. Run: node bench/editor/run.mjs [--engines=chromium,webkit]
import { existsSync } from "node:fs";
import { loadavg } from "node:os";
import { resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { openChromium } from "./chromium.mjs";
import { codeBlockHtml, paragraphsHtml } from "./documents.mjs";
import { pageStart } from "./page-probe.mjs";
import { serveFolder } from "./static-server.mjs";
import { openWebKit } from "./webkit.mjs";

const option = (name) => process.argv.find((arg) => arg.startsWith(`--${name}=`))?.slice(`--${name}=`.length) ?? null;
const BUILD = option("build");
const WEB_ROOT = BUILD ? resolve(BUILD) : fileURLToPath(new URL("../../build/web-e2e", import.meta.url));
const TYPING = { warmup: 8, keys: Number(option("keys") ?? 60), pauseMs: 25 };
const ENGINES = (option("engines") ?? "chromium,webkit").split(",");
const ONLY = option("only")?.split(",") ?? null;
const PROFILE = process.argv.includes("--profile");
const CODE_LINES = 10_000;

const DOCUMENTS = [
  { key: "short", label: "1 paragraph", html: paragraphsHtml(1), place: { paragraph: 1 } },
  { key: "long", label: "2,000 paragraphs", html: paragraphsHtml(2000), place: { paragraph: 1000 } },
  {
    key: "codeSet",
    label: "10,000-line block, language set",
    html: codeBlockHtml(CODE_LINES, "typescript"),
    place: { line: 5000 },
  },
  {
    key: "codeDetected",
    label: "10,000-line block, detected",
    html: codeBlockHtml(CODE_LINES, null),
    place: { line: 5000 },
    // The same block but for its language's class: one floor serves both.
    floorOf: "codeSet",
  },
];

function percentile(sorted, fraction) {
  const index = Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1);
  return sorted[Math.max(0, index)];
}

function summary(run) {
  const sorted = [...run.times].sort((a, b) => a - b);
  return { ...run, median: percentile(sorted, 0.5), p95: percentile(sorted, 0.95), count: sorted.length };
}

const ms = (value) => `${value.toFixed(1).padStart(7)}`;
const ratio = (a, b) => `${(a / b).toFixed(2).padStart(5)}`;
const task = (longest) =>
  `${Math.max(0, longest - 5)
    .toFixed(0)
    .padStart(4)}`;

async function measureEngine(engine, baseUrl) {
  const rows = [];
  const floors = {};
  const floor = async (doc, kind) => {
    const key = `${doc.floorOf ?? doc.key}:${kind}`;
    floors[key] ??= summary(await engine.type(`${baseUrl}/bench/${doc.key}.html`, doc.place, kind, TYPING));
    return floors[key];
  };
  for (const doc of DOCUMENTS) {
    if (ONLY && !ONLY.includes(doc.key)) continue;
    const tamiro = summary(await engine.type(`${baseUrl}/bench/${doc.key}.html`, doc.place, null, TYPING));
    const code = doc.key.startsWith("code");
    rows.push({ doc, tamiro, floor: await floor(doc, "document"), drawn: code ? await floor(doc, "drawn") : null });
  }
  console.log(`\n${engine.name}: per keystroke in ms (${TYPING.keys} keys each), median and p95`);
  console.log(
    `${"document".padEnd(32)} ${"Tamiro".padEnd(15)} ${"floor".padEnd(15)} ${"Tamiro/floor".padEnd(13)} ${"vs drawn copy".padEnd(13)}  longest task ms: open / typing / pause (floor typing)`,
  );
  for (const { doc, tamiro, floor, drawn } of rows) {
    const longest = tamiro.longest;
    const versusDrawn = drawn ? `${ratio(tamiro.median, drawn.median)} ${ratio(tamiro.p95, drawn.p95)}` : "";
    console.log(
      `${doc.label.padEnd(32)} ${ms(tamiro.median)} ${ms(tamiro.p95)} ${ms(floor.median)} ${ms(floor.p95)}  ${ratio(tamiro.median, floor.median)} ${ratio(tamiro.p95, floor.p95)}   ${versusDrawn.padEnd(13)}  ${task(longest.open)} / ${task(longest.typing)} / ${task(longest.pause)} (${task(floor.longest.typing).trim()})`,
    );
    if (doc.key === "codeDetected") {
      console.log(
        `${"".padEnd(32)} detected language: ${tamiro.openedLanguage}, after a typing pause: ${tamiro.language}`,
      );
    }
    if (tamiro.hot) console.log(`  most self time while typing (${doc.label}):\n${tamiro.hot}`);
  }
}

async function main() {
  if (!existsSync(`${WEB_ROOT}/harness/editor.html`)) {
    console.error(`${WEB_ROOT}/harness/editor.html is missing: run \`npm run build:e2e\` first`);
    process.exit(1);
  }
  const { readFile } = await import("node:fs/promises");
  const harness = await readFile(`${WEB_ROOT}/harness/editor.html`, "utf8");
  // Each document's page: the harness, with the document and the heartbeat set before its scripts.
  const pages = (path) => {
    const doc = DOCUMENTS.find((candidate) => path === `/bench/${candidate.key}.html`);
    if (!doc) return null;
    const start = `<script>(${pageStart})(${JSON.stringify(doc.html).replaceAll("</", "<\\/")})</script>`;
    return harness.replace("<head>", `<head>${start}`);
  };
  const { server, url } = await serveFolder(WEB_ROOT, pages);
  const loadBefore = loadavg();
  try {
    for (const name of ENGINES) {
      const engine = name === "webkit" ? await openWebKit() : await openChromium({ profile: PROFILE });
      try {
        await measureEngine(engine, url);
      } finally {
        await engine.close();
      }
    }
  } finally {
    server.close();
  }
  const loadAfter = loadavg();
  console.log(
    `\nThe longest task is the longest gap in a 5 ms heartbeat, less 5 ms. Load average (1 min) before ${loadBefore[0].toFixed(2)}, after ${loadAfter[0].toFixed(2)}`,
  );
}

await main();
