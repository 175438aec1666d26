// What a host's window shows, frame by frame, as the X server has it:
// tamiro-frame-watch reads the window back on every DAMAGE event and writes a
// line whenever its most common colour, that colour's share or the size changes.
import { spawn } from "node:child_process";
import { hosts, sleep, stop } from "./processes.mjs";

/**
 * Watches the window of process `pid`, started at `started` (process.hrtime.bigint()),
 * from its mapping on. `frames` fills as the window changes: `ms` since the start,
 * `colour` (#rrggbb, the most common one), its `share` and `plain` (the only colour).
 * Start it right after the process, before its window is mapped.
 */
export function watchFrames(pid, display, started) {
  const child = spawn(hosts.frameWatch, [String(pid)], {
    env: { ...process.env, DISPLAY: display },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const startedMs = Number(started) / 1e6;
  const frames = [];
  let partial = "";
  child.stdout.on("data", (chunk) => {
    const lines = (partial + chunk.toString()).split("\n");
    partial = lines.pop();
    for (const line of lines) {
      const [ms, size, colour, share, kind] = line.split(" ");
      frames.push({ ms: Number(ms) - startedMs, size, colour, share: Number(share), plain: kind === "plain" });
    }
  });
  return {
    frames,
    /** The first frame that is not one colour: the first one showing anything. */
    async firstMixed(timeoutMs = 10_000) {
      for (const deadline = Date.now() + timeoutMs; Date.now() < deadline; await sleep(50)) {
        const frame = frames.find((f) => !f.plain);
        if (frame) return frame;
      }
      throw new Error(`the window showed nothing but one colour within ${timeoutMs} ms: ${describeFrames(frames)}`);
    },
    stop: () => stop(child),
  };
}

/** WCAG's relative luminance of #rrggbb, 0 (black) to 1 (white). */
export function luminance(colour) {
  const [r, g, b] = [1, 3, 5].map((i) => {
    const c = parseInt(colour.slice(i, i + 2), 16) / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

export const isLight = (colour) => luminance(colour) > 0.5;

/**
 * The frames where the most common colour changes, or the window turns from
 * one colour to more (the same background with something on it).
 */
export function colourChanges(frames) {
  const same = (a, b) => a.colour === b.colour && a.plain === b.plain;
  return frames.filter((frame, i) => i === 0 || !same(frame, frames[i - 1]));
}

export const describeFrames = (frames) =>
  colourChanges(frames)
    .map((f) => `${f.ms.toFixed(0)} ms ${f.colour}${f.plain ? "" : " (mixed)"}`)
    .join(", ") || "no frames";

/**
 * The frames from the window's mapping until it shows the screen its page
 * reported at `screenMs`: that frame reaches the X server a moment after the
 * report, so up to the first frame that is not one colour from then on.
 */
export function framesUntilScreen(frames, screenMs) {
  const shown = frames.findIndex((f) => f.ms >= screenMs && !f.plain);
  return shown === -1 ? frames.filter((f) => f.ms <= screenMs) : frames.slice(0, shown + 1);
}
