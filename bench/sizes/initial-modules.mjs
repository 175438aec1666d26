// Builds the client once more into build/bench-sizes with a plugin that keeps
// the chunk graph, then reads from it: what each module of the initial script
// weighs (the entry and everything it imports statically), and what each first
// screen downloads in all (the initial script plus the chunks of its screens).
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { build } from "vite";

const projectRoot = resolve(import.meta.dirname, "../..");
const outDir = resolve(projectRoot, "build/bench-sizes");

const packed = (text) =>
  brotliCompressSync(Buffer.from(text), { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

/** The chunks `roots` load: themselves and everything they import statically. */
function closure(chunks, roots) {
  const byName = new Map(chunks.map((chunk) => [chunk.fileName, chunk]));
  const seen = new Set();
  const visit = (chunk) => {
    if (!chunk || seen.has(chunk)) return;
    seen.add(chunk);
    for (const name of chunk.imports) visit(byName.get(name));
  };
  roots.forEach(visit);
  return [...seen];
}

/** Where a module comes from: its npm package, or its path in the project. */
function origin(id) {
  const clean = id.replace(/^\0/, "").replace(/\?.*$/, "");
  const inPackages = clean.lastIndexOf("/node_modules/");
  if (inPackages < 0) return clean.startsWith(projectRoot) ? clean.slice(projectRoot.length + 1) : clean;
  const rest = clean.slice(inPackages + "/node_modules/".length).split("/");
  return rest[0].startsWith("@") ? `${rest[0]}/${rest[1]}` : rest[0];
}

/** Builds the client and returns its script chunks, each with its file name, static imports, modules and source. */
export async function buildChunks() {
  let chunks = [];
  const recorder = {
    name: "chunk-graph",
    generateBundle(_options, bundle) {
      chunks = Object.values(bundle)
        .filter((item) => item.type === "chunk")
        .map(({ fileName, name, isEntry, imports, facadeModuleId, modules }) => ({
          fileName,
          name,
          isEntry,
          imports,
          facadeModuleId,
          modules: Object.entries(modules).map(([id, rendered]) => ({ id, code: rendered.code ?? "" })),
        }));
    },
  };
  await build({
    configFile: resolve(projectRoot, "vite.config.ts"),
    logLevel: "warn",
    build: { outDir },
    plugins: [recorder],
  });
  return chunks;
}

// The initial script: the entry and the client it starts right after the start
// page's first frame.
const START_CLIENT = resolve(projectRoot, "client/app/start-client.tsx");
const entryOf = (chunks) =>
  chunks.filter((chunk) => (chunk.isEntry && chunk.name === "index") || chunk.facadeModuleId === START_CLIENT);

/** The built bytes of the initial script (raw and Brotli, each file packed on its own), and its files. */
export function initialScript(chunks) {
  let raw = 0;
  let brotli = 0;
  const files = closure(chunks, entryOf(chunks)).map((chunk) => chunk.fileName);
  for (const file of files) {
    const bytes = readFileSync(resolve(outDir, file));
    raw += bytes.length;
    brotli += packed(bytes);
  }
  return { raw, brotli, files };
}

/** The initial script's modules grouped by origin, with their rendered and Brotli bytes, largest first. */
export function initialModules(chunks) {
  const groups = new Map();
  for (const chunk of closure(chunks, entryOf(chunks))) {
    for (const { id, code } of chunk.modules) {
      if (code.length > 0) groups.set(origin(id), (groups.get(origin(id)) ?? "") + code);
    }
  }
  return [...groups]
    .map(([name, code]) => ({ name, raw: Buffer.byteLength(code), packed: packed(code) }))
    .sort((a, b) => b.packed - a.packed);
}

/**
 * The built bytes (raw and Brotli, each file packed on its own as the asset
 * table stores it) that show the screens whose source files are `screenFiles`:
 * the initial script and every chunk those screens load statically.
 */
export function screenDownload(chunks, screenFiles) {
  const screens = screenFiles.map((file) => {
    const chunk = chunks.find((candidate) => candidate.facadeModuleId === resolve(projectRoot, file));
    if (!chunk) throw new Error(`no chunk starts at ${file}`);
    return chunk;
  });
  let raw = 0;
  let brotli = 0;
  for (const chunk of closure(chunks, [...entryOf(chunks), ...screens])) {
    const bytes = readFileSync(resolve(outDir, chunk.fileName));
    raw += bytes.length;
    brotli += packed(bytes);
  }
  return { raw, brotli };
}
