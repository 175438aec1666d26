import { mkdirSync, mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { removeWhenRunEnds } from "./processes";

export const projectRoot = resolve(import.meta.dirname, "../../..");
export const hostBuildDir = resolve(projectRoot, process.env.TAMIRO_HOST_BUILD_DIR ?? "build/cmake");
export const hostBinary = join(hostBuildDir, "host/tamiro");
export const automationHostBinary = join(hostBuildDir, "host/tamiro-automation");
/** The web client the host build embeds. */
export const hostWebDir = (() => {
  const cache = readFileSync(join(hostBuildDir, "CMakeCache.txt"), "utf8");
  return /^TAMIRO_WEB_DIR:PATH=(.*)$/m.exec(cache)?.[1] ?? resolve(projectRoot, "build/web");
})();
/** Writes a line for every change of what a program's window shows (see host/tools/frame_watch.cpp). */
export const frameWatchBinary = join(hostBuildDir, "host/tamiro-frame-watch");

/** A fresh home for one test's user: its own data, cache and runtime folders. */
export function freshUserEnvironment(display: string): NodeJS.ProcessEnv {
  const home = mkdtempSync(join(tmpdir(), "tamiro-host-"));
  // A test may start the program again in the same home: it goes when the run ends.
  removeWhenRunEnds(home);
  const runtime = join(home, "runtime");
  mkdirSync(runtime, { mode: 0o700 });
  return {
    PATH: process.env.PATH,
    DISPLAY: display,
    HOME: home,
    XDG_DATA_HOME: join(home, ".local/share"),
    XDG_CONFIG_HOME: join(home, ".config"),
    XDG_CACHE_HOME: join(home, ".cache"),
    XDG_RUNTIME_DIR: runtime,
    LANG: "C.UTF-8",
  };
}
