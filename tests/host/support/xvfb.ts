import { execFile, type ChildProcess } from "node:child_process";
import { promisify } from "node:util";
import { startProcess, stopProcess } from "./processes";

const run = promisify(execFile);

export interface VirtualDisplay {
  display: string;
  stop(): Promise<void>;
}

/** Starts Xvfb on a display number it picks itself (it writes it to fd 3). */
export async function startXvfb(): Promise<VirtualDisplay> {
  const child: ChildProcess = startProcess(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
    { stdio: ["ignore", "ignore", "ignore", "pipe"] },
  );
  const number = await new Promise<string>((resolve, reject) => {
    let text = "";
    child.stdio[3]?.on("data", (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes("\n")) resolve(text.trim());
    });
    child.once("exit", (code) => reject(new Error(`Xvfb ended early (${code})`)));
    setTimeout(() => reject(new Error("Xvfb named no display within 15 seconds")), 15_000).unref();
  }).catch(async (error: unknown) => {
    await stopProcess(child);
    throw error;
  });
  return { display: `:${number}`, stop: () => stopProcess(child) };
}

/** Runs an X11 tool (xwininfo, xdotool, …) against the given display. */
export async function x11(display: string, command: string, args: string[]): Promise<string> {
  const { stdout } = await run(command, args, { env: { ...process.env, DISPLAY: display } });
  return stdout;
}

export interface WindowGeometry {
  width: number;
  height: number;
}

/** Size of the top-level window with this title, as the X server sees it. */
export async function windowGeometry(display: string, title: string): Promise<WindowGeometry | undefined> {
  const tree = await x11(display, "xwininfo", ["-root", "-tree"]);
  const sizes = [...tree.matchAll(/"([^"]*)": \([^)]*\)\s+(\d+)x(\d+)\+/g)]
    .filter((m) => m[1] === title)
    .map((m) => ({ width: Number(m[2]), height: Number(m[3]) }))
    .filter((g) => g.width > 10);
  return sizes[0];
}
