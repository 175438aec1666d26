// The host under Xvfb, as the start-up and idle benchmarks see it: its start,
// the console lines its page writes, and what its processes cost.
import { spawn } from "node:child_process";
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { createServer } from "node:net";
import { join, resolve } from "node:path";

export const root = resolve(import.meta.dirname, "../..");
export const buildDir = resolve(root, process.env.TAMIRO_HOST_BUILD_DIR ?? "build/cmake");
export const hosts = {
  embedded: join(buildDir, "host/tamiro-bench"),
  blank: join(buildDir, "host/tamiro-bench-blank"),
  automation: join(buildDir, "host/tamiro-automation"),
  frameWatch: join(buildDir, "host/tamiro-frame-watch"),
};

/** Xvfb on a display number it picks itself (it writes it to fd 3). */
export function startXvfb() {
  const child = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  return new Promise((resolveDisplay, reject) => {
    let text = "";
    child.stdio[3].on("data", (chunk) => {
      text += chunk.toString();
      if (text.includes("\n")) resolveDisplay({ display: `:${text.trim()}`, stop: () => stop(child) });
    });
    child.once("exit", (code) => reject(new Error(`Xvfb ended early (${code})`)));
  });
}

/**
 * Ends a process this benchmark started and waits until it is gone, and the
 * processes below it too (WebKit's end a moment after the host, still writing
 * to the home).
 */
export async function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const below = processTree(child.pid).slice(1);
  const exited = new Promise((r) => child.once("exit", r));
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), 5_000);
  await exited;
  clearTimeout(timer);
  for (let tries = 0; tries < 50 && below.some((pid) => existsSync(`/proc/${pid}`)); tries++) await sleep(100);
}

/** A home of its own for one start: empty, or a copy of `template`. */
export function userHome(display, template) {
  const home = mkdtempSync(join(tmpdir(), "tamiro-bench-"));
  if (template) cpSync(template, home, { recursive: true });
  const runtime = join(home, "runtime");
  mkdirSync(runtime, { mode: 0o700, recursive: true });
  return {
    path: home,
    env: {
      PATH: process.env.PATH,
      DISPLAY: display,
      HOME: home,
      XDG_DATA_HOME: join(home, ".local/share"),
      XDG_CONFIG_HOME: join(home, ".config"),
      XDG_CACHE_HOME: join(home, ".cache"),
      XDG_RUNTIME_DIR: runtime,
      LANG: "C.UTF-8",
    },
    remove: () => rmSync(home, { recursive: true, force: true, maxRetries: 5 }),
  };
}

/**
 * Starts a bench host in `home` and answers once its page has written
 * "Tamiro first screen: <name>": the milliseconds since the process was
 * started, the screen's name and the running child. `watch(child, started)`,
 * if given, is called as soon as the process runs, and what it answers is
 * handed back as `watcher` (stopped here if the start fails).
 */
export async function startToFirstScreen(binary, home, { timeoutMs = 30_000, watch } = {}) {
  const started = process.hrtime.bigint();
  const child = spawn(binary, [], { env: home.env, stdio: ["ignore", "pipe", "pipe"] });
  const watcher = watch?.(child, started);
  let text = "";
  const outcome = await new Promise((resolveStart, reject) => {
    const timer = setTimeout(
      () => reject(new Error(`${binary} showed no first screen within ${timeoutMs} ms:\n${text}`)),
      timeoutMs,
    );
    // The web process writes the page's console lines to the standard output it inherited.
    const watch = (chunk) => {
      const now = process.hrtime.bigint();
      text += chunk.toString();
      const line = /Tamiro first screen: ([\w-]+)/.exec(text);
      if (line) {
        clearTimeout(timer);
        resolveStart({ elapsedMs: Number(now - started) / 1e6, screen: line[1] });
      }
    };
    child.stdout.on("data", watch);
    child.stderr.on("data", watch);
    child.once("exit", (code) => reject(new Error(`${binary} ended (${code}) before its first screen:\n${text}`)));
  }).catch(async (error) => {
    await stop(child);
    await watcher?.stop();
    throw error;
  });
  return { ...outcome, child, watcher };
}

/** The process and every process below it (the WebKit web and network processes). */
export function processTree(pid) {
  const children = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readProc(`/proc/${name}/stat`);
    if (!stat) continue;
    const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(name));
  }
  const all = [pid];
  for (let i = 0; i < all.length; i++) all.push(...(children.get(all[i]) ?? []));
  return all;
}

function readProc(path) {
  try {
    return readFileSync(path, "utf8");
  } catch {
    return undefined; // the process ended meanwhile
  }
}

/** Proportional set size of these processes together, in KiB. */
export function pssKiB(pids) {
  let pss = 0;
  for (const pid of pids) pss += Number(/^Pss:\s+(\d+)/m.exec(readProc(`/proc/${pid}/smaps_rollup`) ?? "")?.[1] ?? 0);
  return pss;
}

/**
 * What each process has used so far: its name, CPU time in clock ticks (user +
 * system, all its threads, ended ones too) and the context switches of each of
 * its live threads by thread id.
 */
export function usage(pids) {
  const rows = new Map();
  for (const pid of pids) {
    const stat = readProc(`/proc/${pid}/stat`);
    if (!stat) continue;
    const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    // utime and stime are the 14th and 15th fields of the line; these start at the 3rd.
    const ticks = Number(fields[11]) + Number(fields[12]);
    const switches = new Map();
    let tasks = [];
    try {
      tasks = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const task of tasks) {
      const status = readProc(`/proc/${pid}/task/${task}/status`);
      if (!status) continue;
      const voluntary = Number(/^voluntary_ctxt_switches:\s+(\d+)/m.exec(status)?.[1] ?? 0);
      const involuntary = Number(/^nonvoluntary_ctxt_switches:\s+(\d+)/m.exec(status)?.[1] ?? 0);
      switches.set(task, voluntary + involuntary);
    }
    rows.set(pid, { name, ticks, switches });
  }
  return rows;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length / 2;
  const median = sorted.length % 2 ? sorted[Math.floor(middle)] : (sorted[middle - 1] + sorted[middle]) / 2;
  return { min: sorted[0], median, max: sorted.at(-1) };
}

/** The load average now, as /proc/loadavg gives it (1, 5 and 15 minutes). */
export const loadAverage = () => readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");

/** A loopback port nothing listens on. */
export function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

/** Asks `probe` every 100 ms until it answers something, for at most `timeoutMs`. */
export async function waitFor(what, probe, timeoutMs = 20_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe().catch(() => undefined);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`Timed out waiting for ${what}`);
    await sleep(100);
  }
}
