import { spawn, type ChildProcess, type SpawnOptions } from "node:child_process";
import { rmSync } from "node:fs";
import { createServer } from "node:net";
import { onTestFinished } from "vitest";

/** A free loopback TCP port. */
export function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      server.close(() => resolve(typeof address === "object" && address ? address.port : 0));
    });
  });
}

export async function waitFor<T>(what: string, probe: () => Promise<T | undefined>, timeoutMs = 15_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe().catch(() => undefined);
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`Timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Every process started here leads a process group of its own, so that ending
// it also ends what it started: WebKitWebDriver's browser, the host's web
// processes. Groups still running when this process ends are killed then.
const groups = new Set<ChildProcess>();

function signalGroup(child: ChildProcess, signal: NodeJS.Signals | 0): boolean {
  if (child.pid === undefined) return false;
  try {
    process.kill(-child.pid, signal);
    return true;
  } catch {
    return false;
  }
}

// Folders the run's programs used, removed once nothing runs in them any more.
const folders = new Set<string>();

function killAllGroups(): void {
  for (const child of groups) signalGroup(child, "SIGKILL");
  groups.clear();
  for (const folder of folders) rmSync(folder, { recursive: true, force: true });
  folders.clear();
}

/** Removes `folder` when this process ends, after the programs started here. */
export function removeWhenRunEnds(folder: string): void {
  killGroupsOnExit();
  folders.add(folder);
}

let exitHooked = false;
function killGroupsOnExit(): void {
  if (exitHooked) return;
  exitHooked = true;
  process.on("exit", killAllGroups);
  // Vitest ends a worker with SIGTERM, which ends it without an "exit" event.
  // Where nobody else answers the signal, it then ends the process as before.
  for (const signal of ["SIGTERM", "SIGINT", "SIGHUP"] as const) {
    const onSignal = () => {
      killAllGroups();
      if (process.listenerCount(signal) > 1) return;
      process.off(signal, onSignal);
      process.kill(process.pid, signal);
    };
    process.prependListener(signal, onSignal);
  }
}

/** Runs `stop` when the current test ends, passed, failed or out of time; outside a test it does nothing. */
export function stopWhenTestEnds(stop: () => Promise<void>): void {
  try {
    onTestFinished(stop);
  } catch (error) {
    // Started by a hook or a global set-up, whose own teardown stops it.
    if (!/only be called inside a test|inside a test hook/.test(String(error))) throw error;
  }
}

/** Ends a process this test started, with everything it started, and waits until they are gone. */
export async function stopProcess(child: ChildProcess | undefined, signal: NodeJS.Signals = "SIGTERM"): Promise<void> {
  if (!child) return;
  const grouped = groups.has(child);
  const running = child.exitCode === null && child.signalCode === null;
  if (running) {
    const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));
    // The leader first, so that what it started can shut down in order (the
    // browser WebKitWebDriver has just closed still writes its storage).
    child.kill(signal);
    const timer = setTimeout(() => {
      if (!grouped || !signalGroup(child, "SIGKILL")) child.kill("SIGKILL");
    }, 5_000);
    await exited;
    clearTimeout(timer);
  }
  if (grouped) {
    // What the leader started may take a moment longer to go; what stays is killed.
    const deadline = Date.now() + 5_000;
    while (signalGroup(child, 0) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
    signalGroup(child, "SIGKILL");
    groups.delete(child);
  }
}

/**
 * Starts a process in a group of its own. Started inside a test, it is ended
 * when the test ends; otherwise the caller stops it, and at the latest it
 * goes when this process ends.
 */
export function startProcess(command: string, args: string[], options: SpawnOptions = {}): ChildProcess {
  killGroupsOnExit();
  const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], ...options, detached: true });
  if (child.pid !== undefined) groups.add(child);
  child.once("exit", () => {
    if (!signalGroup(child, 0)) groups.delete(child);
  });
  stopWhenTestEnds(() => stopProcess(child));
  return child;
}

/** Collects a process's output so a test can wait for a line. */
export function collectOutput(child: ChildProcess): { text: () => string } {
  let text = "";
  child.stdout?.on("data", (chunk: Buffer) => (text += chunk.toString()));
  child.stderr?.on("data", (chunk: Buffer) => (text += chunk.toString()));
  return { text: () => text };
}
