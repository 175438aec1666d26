import { frameWatchBinary } from "./paths";
import { startProcess, waitFor } from "./processes";

export interface Frame {
  /** Milliseconds since the program was started. */
  ms: number;
  /** The most common colour, #rrggbb. */
  colour: string;
  /** Whether that colour is all the window shows. */
  plain: boolean;
}

/**
 * Watches the window of the process `pid`, started at `started`
 * (process.hrtime.bigint()), from its mapping on; start it right after the
 * process. It is stopped when the test ends.
 */
export function watchFrames(pid: number, display: string, started: bigint) {
  const watcher = startProcess(frameWatchBinary, [String(pid)], { env: { ...process.env, DISPLAY: display } });
  // The watcher's times are CLOCK_MONOTONIC milliseconds, the clock process.hrtime reads.
  const startedMs = Number(started) / 1e6;
  const frames: Frame[] = [];
  let partial = "";
  watcher.stdout?.on("data", (chunk: Buffer) => {
    const lines = (partial + chunk.toString()).split("\n");
    partial = lines.pop()!;
    for (const line of lines) {
      const [ms, , colour, , kind] = line.split(" ");
      frames.push({ ms: Number(ms) - startedMs, colour: colour!, plain: kind === "plain" });
    }
  });
  return {
    frames,
    /** Waits for the first frame that is not one colour: the first showing anything. */
    firstMixed: (timeoutMs = 20_000) =>
      waitFor(
        "a frame that is not one colour",
        async () => frames.find((f) => !f.plain),
        timeoutMs,
      ).catch((error: Error) => {
        throw new Error(`${error.message}; frames seen: ${describeFrames(frames)}`);
      }),
  };
}

/** WCAG's relative luminance of #rrggbb, 0 (black) to 1 (white). */
export function luminance(colour: string): number {
  const [r, g, b] = [1, 3, 5].map((i) => {
    const c = parseInt(colour.slice(i, i + 2), 16) / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
}

export const isLight = (colour: string) => luminance(colour) > 0.5;

/** Each change of the most common colour (or from one colour to more), with its time. */
export const describeFrames = (frames: Frame[]) =>
  frames
    .filter((f, i) => i === 0 || f.colour !== frames[i - 1]!.colour || f.plain !== frames[i - 1]!.plain)
    .map((f) => `${f.ms.toFixed(0)} ms ${f.colour}${f.plain ? "" : " (mixed)"}`)
    .join(", ") || "none";
