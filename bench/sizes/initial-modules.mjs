// The modules of the initial script, largest first: builds the client once more
// into build/bench-sizes with a plugin that records what each module left in
// the chunks the page loads at start (the entry and everything it imports
// statically).
import { resolve } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { build } from "vite";

const projectRoot = resolve(import.meta.dirname, "../..");

function initialChunks(bundle) {
  const chunks = Object.values(bundle).filter((item) => item.type === "chunk");
  const byName = new Map(chunks.map((chunk) => [chunk.fileName, chunk]));
  const initial = new Set();
  const visit = (chunk) => {
    if (!chunk || initial.has(chunk)) return;
    initial.add(chunk);
    for (const name of chunk.imports) visit(byName.get(name));
  };
  for (const chunk of chunks) if (chunk.isEntry && chunk.name === "index") visit(chunk);
  return [...initial];
}

/** Where a module comes from: its npm package, or its path in the project. */
function origin(id) {
  const clean = id.replace(/^\0/, "").replace(/\?.*$/, "");
  const inPackages = clean.lastIndexOf("/node_modules/");
  if (inPackages < 0) return clean.startsWith(projectRoot) ? clean.slice(projectRoot.length + 1) : clean;
  const rest = clean.slice(inPackages + "/node_modules/".length).split("/");
  return rest[0].startsWith("@") ? `${rest[0]}/${rest[1]}` : rest[0];
}

const packed = (text) =>
  brotliCompressSync(Buffer.from(text), { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

/** The initial script's modules grouped by origin, with their rendered and Brotli bytes. */
export async function initialModules() {
  const modules = [];
  const recorder = {
    name: "initial-module-sizes",
    generateBundle(_options, bundle) {
      for (const chunk of initialChunks(bundle)) {
        for (const [id, rendered] of Object.entries(chunk.modules)) {
          if (rendered.renderedLength > 0) modules.push({ id, code: rendered.code ?? "" });
        }
      }
    },
  };
  await build({
    configFile: resolve(projectRoot, "vite.config.ts"),
    logLevel: "warn",
    build: { outDir: resolve(projectRoot, "build/bench-sizes") },
    plugins: [recorder],
  });
  const groups = new Map();
  for (const { id, code } of modules) {
    const name = origin(id);
    groups.set(name, (groups.get(name) ?? "") + code);
  }
  return [...groups]
    .map(([name, code]) => ({ name, raw: Buffer.byteLength(code), packed: packed(code) }))
    .sort((a, b) => b.packed - a.packed);
}
