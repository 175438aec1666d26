import { spawnSync } from "node:child_process";

/** The picture's pixels as 8-bit RGBA, whatever way its PNG stores them. */
export function pixels(png: Buffer): Buffer {
  const decoded = spawnSync("convert", ["png:-", "-depth", "8", "rgba:-"], { input: png });
  if (decoded.status !== 0) throw new Error(`convert: ${decoded.stderr.toString()}`);
  return decoded.stdout;
}

/** What the X clipboard of the user's display holds in this format (TARGETS lists the formats). */
export function clipboardContent(env: NodeJS.ProcessEnv, type: string): Buffer {
  return spawnSync("xclip", ["-selection", "clipboard", "-t", type, "-o"], { env, timeout: 10_000 }).stdout;
}
