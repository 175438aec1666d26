import { spawnSync } from "node:child_process";

function x11Tool(env: NodeJS.ProcessEnv, command: string, args: string[]): string {
  const run = spawnSync(command, args, { env, timeout: 10_000 });
  if (run.status !== 0) throw new Error(`${command} ${args.join(" ")}: ${run.stderr?.toString()}`);
  return run.stdout.toString();
}

/** Puts a PNG picture on the user's X clipboard, as another program's "copy" does. */
export function copyPictureElsewhere(env: NodeJS.ProcessEnv, png: Buffer): void {
  // xclip serves the clipboard from the background until another program takes
  // it: its output is not awaited.
  const run = spawnSync("xclip", ["-selection", "clipboard", "-t", "image/png", "-i"], {
    env,
    input: png,
    stdio: ["pipe", "ignore", "ignore"],
    timeout: 10_000,
  });
  if (run.status !== 0) throw new Error(`xclip could not take the clipboard (${run.status ?? run.signal})`);
}

/** Presses Ctrl+V on the keyboard with the program's window focused. */
export function pasteWithKeyboard(env: NodeJS.ProcessEnv): void {
  const windows = x11Tool(env, "xdotool", ["search", "--onlyvisible", "--class", "tamiro"]).trim().split("\n");
  x11Tool(env, "xdotool", ["windowfocus", "--sync", windows.at(-1)!]);
  x11Tool(env, "xdotool", ["key", "--clearmodifiers", "ctrl+v"]);
}

/** A picture of this size with a gradient, as PNG. */
export function gradientPicture(width: number, height: number): Buffer {
  const made = spawnSync("convert", ["-size", `${width}x${height}`, "gradient:#e11d48-#2563eb", "png:-"]);
  if (made.status !== 0) throw new Error(`convert: ${made.stderr.toString()}`);
  return made.stdout;
}
