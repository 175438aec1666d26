// Start-up of the real host under Xvfb: the median time from process start to
// the client's first script, for the real asset table and for the same host
// showing a one-line page, and the memory of the host with its WebKit
// processes once the page has loaded.
//
//   node bench/startup/run.mjs [runs]     (needs build/cmake with TAMIRO_BUILD_BENCH_HOSTS=ON)
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const root = resolve(import.meta.dirname, "../..");
const buildDir = resolve(root, process.env.TAMIRO_HOST_BUILD_DIR ?? "build/cmake");
const runs = Number(process.argv[2] ?? 7);
const variants = [
  ["embedded client", join(buildDir, "host/tamiro-bench")],
  ["blank page", join(buildDir, "host/tamiro-bench-blank")],
];

function startXvfb() {
  const child = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  return new Promise((resolveDisplay) => {
    child.stdio[3].once("data", (chunk) => resolveDisplay({ child, display: `:${chunk.toString().trim()}` }));
  });
}

function descendants(pid) {
  const children = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch {
      // the process ended meanwhile
    }
  }
  const all = [pid];
  for (let i = 0; i < all.length; i++) all.push(...(children.get(all[i]) ?? []));
  return all;
}

function memoryKiB(pids) {
  let rss = 0;
  let pss = 0;
  for (const pid of pids) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    } catch {
      // the process ended meanwhile
    }
  }
  return { rss, pss };
}

async function startOnce(binary, display) {
  const home = mkdtempSync(join(tmpdir(), "tamiro-bench-"));
  const started = process.hrtime.bigint();
  const child = spawn(binary, [], {
    env: { PATH: process.env.PATH, DISPLAY: display, HOME: home, LANG: "C.UTF-8" },
    stdio: ["ignore", "pipe", "pipe"],
  });
  const elapsedMs = await new Promise((resolveTime, reject) => {
    const timer = setTimeout(() => reject(new Error(`${binary} did not start within 30 s`)), 30_000);
    let text = "";
    // The web process writes console lines to its standard error.
    const watch = (chunk) => {
      text += chunk.toString();
      if (text.includes("Tamiro client started")) {
        clearTimeout(timer);
        resolveTime(Number(process.hrtime.bigint() - started) / 1e6);
      }
    };
    child.stdout.on("data", watch);
    child.stderr.on("data", watch);
  });
  await new Promise((r) => setTimeout(r, 1500)); // let the page settle before reading memory
  const memory = memoryKiB(descendants(child.pid));
  const exited = new Promise((r) => child.once("exit", r));
  child.kill("SIGTERM");
  await exited;
  rmSync(home, { recursive: true, force: true });
  return { elapsedMs, memory };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const { child: xvfb, display } = await startXvfb();
try {
  const results = {};
  for (const [name, binary] of variants) {
    const samples = [];
    for (let i = 0; i < runs; i++) samples.push(await startOnce(binary, display));
    results[name] = {
      medianMs: median(samples.map((s) => s.elapsedMs)),
      rssMiB: median(samples.map((s) => s.memory.rss)) / 1024,
      pssMiB: median(samples.map((s) => s.memory.pss)) / 1024,
    };
  }
  console.log(`Start-up to the client's first script, median of ${runs} runs under Xvfb:`);
  for (const [name, r] of Object.entries(results)) {
    console.log(
      `  ${name.padEnd(16)} ${r.medianMs.toFixed(0).padStart(6)} ms   RSS ${r.rssMiB.toFixed(0)} MiB   PSS ${r.pssMiB.toFixed(0)} MiB (host + WebKit processes)`,
    );
  }
  const ratio = results["embedded client"].medianMs / results["blank page"].medianMs;
  console.log(`  ratio embedded / blank: ${ratio.toFixed(2)}`);
} finally {
  xvfb.kill("SIGTERM");
}
