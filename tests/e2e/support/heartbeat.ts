import type { Page } from "playwright-core";

/** Page script, run before the page's own: a timer that notes every tick. */
export const HEARTBEAT_SCRIPT = `
  window.__heartbeat = [];
  setInterval(() => window.__heartbeat.push(performance.now()), 50);
`;

/** Forgets the ticks so far: the next reading covers only what the test does from now on. */
export async function restartHeartbeat(page: Page): Promise<void> {
  await page.evaluate(() => {
    (window as unknown as { __heartbeat: number[] }).__heartbeat = [performance.now()];
  });
}

/**
 * The longest time the page's thread went without a tick of the heartbeat, up to now, in
 * milliseconds. A page that does not answer within `patienceMs` fails the test instead of
 * holding it.
 */
export async function longestPause(page: Page, patienceMs = 15_000): Promise<number> {
  const reading = page.evaluate(() => {
    const beats = (window as unknown as { __heartbeat: number[] }).__heartbeat;
    let longest = 0;
    for (let index = 1; index < beats.length; index++) longest = Math.max(longest, beats[index]! - beats[index - 1]!);
    return Math.max(longest, performance.now() - (beats.at(-1) ?? 0));
  });
  let timer: NodeJS.Timeout | undefined;
  const stalled = new Promise<never>((_resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`The page did not answer within ${patienceMs} ms`)), patienceMs);
  });
  try {
    return await Promise.race([reading, stalled]);
  } finally {
    clearTimeout(timer);
  }
}
