import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startXvfb, type VirtualDisplay } from "./support/xvfb";
import { startProcess, stopProcess, waitFor } from "./support/processes";
import { automationHostBinary, freshUserEnvironment, hostBinary } from "./support/paths";
import { startHostSession } from "./support/webdriver";
import { waitForText } from "./support/screen";
import { describeFrames, isLight, watchFrames, type Frame } from "./support/frames";

let screen: VirtualDisplay;
beforeAll(async () => {
  screen = await startXvfb();
});
afterAll(async () => {
  await screen?.stop();
});

const SETTLE_MS = 1000;

/**
 * A new home with the dark theme stored by the automation build (same data
 * folder as the plain host), its page loaded again to see it take the theme.
 */
async function darkHome(display: string): Promise<NodeJS.ProcessEnv> {
  const env = freshUserEnvironment(display);
  const session = await startHostSession(automationHostBinary, env);
  try {
    await waitForText(session, "Forgot your password?");
    const before = await session.execute<number>("return performance.timeOrigin");
    await session.execute("localStorage.setItem('app-theme', 'dark'); setTimeout(() => location.reload(), 0)");
    const reloadedDark =
      "return performance.timeOrigin !== arguments[0] && document.documentElement.classList.contains('dark')";
    await waitFor(
      "the page again in the dark theme",
      async () => (await session.execute<boolean>(reloadedDark, before)) || undefined,
    );
    await waitForText(session, "Forgot your password?");
  } finally {
    // Closing the window writes local storage out, where the next start reads the theme.
    await session.end();
  }
  return env;
}

/** The frames the plain host's window shows from its mapping until its sign-in screen has settled. */
async function startFrames(env: NodeJS.ProcessEnv): Promise<Frame[]> {
  const started = process.hrtime.bigint();
  const host = startProcess(hostBinary, [], { env });
  const watch = watchFrames(host.pid!, env.DISPLAY!, started);
  try {
    await watch.firstMixed();
    await new Promise((r) => setTimeout(r, SETTLE_MS));
    return [...watch.frames];
  } finally {
    await stopProcess(host);
  }
}

/** Fails, naming every frame seen, if any of `frames` is `unwanted`. */
function expectNoFrame(frames: Frame[], unwanted: (frame: Frame) => boolean) {
  const found = frames.filter(unwanted).map((f) => `${f.ms.toFixed(0)} ms ${f.colour}`);
  expect(found, `frames seen: ${describeFrames(frames)}`).toEqual([]);
}

describe("the window from its first frame", () => {
  it("shows nothing light on a start with the dark theme stored", async () => {
    const frames = await startFrames(await darkHome(screen.display));
    expectNoFrame(frames, (f) => isLight(f.colour));
  });

  it("shows nothing dark on a start with no theme stored, not even before its first paint", async () => {
    const frames = await startFrames(freshUserEnvironment(screen.display));
    expectNoFrame(frames, (f) => !isLight(f.colour));
  });
});
