import { openWebKit } from "../webkit.mjs";
import { openChromium } from "../chromium.mjs";
import { codeBlockHtml } from "../documents.mjs";
import { pageStart } from "../page-probe.mjs";
import { serveFolder } from "../static-server.mjs";
import { readFile } from "node:fs/promises";
const root = process.cwd() + "/build/web-e2e";
const harness = await readFile(root + "/harness/editor.html", "utf8");
const html = codeBlockHtml(10000, "typescript");
const pages = (p) => p === "/bench/x.html" ? harness.replace("<head>", `<head><script>window.__instrument=true;(${pageStart})(${JSON.stringify(html).replaceAll("</", "<\\/")})</script>`) : null;
const { server, url } = await serveFolder(root, pages);
const engine = process.argv[2] === "chromium" ? await openChromium() : await openWebKit();
// instrument: wrap flush and dispatch after prepare
const orig = engine.type;
const r = await engine.type(url + "/bench/x.html", { line: 5000 }, false, { warmup: 8, keys: 40, pauseMs: 25, instrument: true });
console.log(JSON.stringify(r.instrument));
const s = [...r.times].sort((a,b)=>a-b); console.log("median", s[s.length>>1], "longest", r.longest);
await engine.close(); server.close();
