// Sizes of the initial script and style sheet, raw and Brotli-compressed at
// quality 11 (as the asset packer stores them), next to the reference figures,
// then what each first screen loads in all, and the ten largest parts (packages
// or own files) of the initial script.
//
//   node bench/sizes/run.mjs     (needs build/web)
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { buildChunks, initialModules, initialScript, screenDownload } from "./initial-modules.mjs";

const web = resolve(import.meta.dirname, "../../build/web");
const page = readFileSync(resolve(web, "index.html"), "utf8");
const sheet = /<link[^>]+rel="stylesheet"[^>]+href="([^"]+)"/.exec(page)?.[1];
if (!sheet) throw new Error("build/web/index.html names no style sheet");

const reference = { script: [1_779_393, 484_645], sheet: [67_267, 11_662] };
function measure(path) {
  const bytes = readFileSync(resolve(web, `.${path}`));
  const packed = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } });
  return [bytes.length, packed.length];
}
const chunks = await buildChunks();
const initial = initialScript(chunks);
const rows = [
  ["initial script", [initial.raw, initial.brotli], reference.script],
  ["style sheet", measure(sheet), reference.sheet],
];
console.log(
  `Initial download, bytes (raw / Brotli q11), against the reference build (the initial script: ${initial.files.join(", ")}):`,
);
for (const [name, [raw, packed], [refRaw, refPacked]] of rows) {
  console.log(
    `  ${name.padEnd(15)} ${String(raw).padStart(9)} / ${String(packed).padStart(7)}` +
      `   reference ${String(refRaw).padStart(9)} / ${String(refPacked).padStart(7)}` +
      `   ratio ${(raw / refRaw).toFixed(2)} / ${(packed / refPacked).toFixed(2)}`,
  );
}

const firstScreens = [
  ["signed-out start (sign-in form)", ["client/accounts/sign-in/SignInPage.tsx"]],
  [
    "signed-in start (project list)",
    ["client/app/layout/SignedInFrame.tsx", "client/projects/list/ProjectListPage.tsx"],
  ],
];
console.log("Scripts each first screen loads in all (the initial script and its screens' chunks), raw / Brotli q11:");
for (const [name, files] of firstScreens) {
  const { raw, brotli } = screenDownload(chunks, files);
  console.log(`  ${name.padEnd(33)} ${String(raw).padStart(9)} / ${String(brotli).padStart(7)}`);
}

const modules = initialModules(chunks);
const total = modules.reduce((sum, module) => sum + module.packed, 0);
console.log(
  `The initial script's ten largest parts of ${modules.length}, bytes as rendered before minification (raw / Brotli q11 / share of all parts):`,
);
for (const { name, raw, packed } of modules.slice(0, 10)) {
  const share = ((100 * packed) / total).toFixed(1);
  console.log(
    `  ${name.padEnd(40)} ${String(raw).padStart(9)} / ${String(packed).padStart(7)}   ${share.padStart(4)} %`,
  );
}
