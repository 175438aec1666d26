// Typing in Debian's Chromium through playwright-core (the engine of the Windows build).
import { chromium } from "playwright-core";
import { beginMeasuring, finishTyping, prepareTyping } from "./page-probe.mjs";
import { topFunctions } from "./profile.mjs";

// Same flags as the end-to-end runs: Debian's Chromium, no outside network.
const CHROMIUM_ARGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export async function openChromium({ profile = false } = {}) {
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: CHROMIUM_ARGS });
  return {
    name: "Chromium",
    /** Opens `url`, prepares as `prepareTyping` does, types `keys` keys `pauseMs` apart. */
    async type(url, place, floor, { warmup, keys, pauseMs }) {
      const context = await browser.newContext({ viewport: { width: 1100, height: 900 } });
      const page = await context.newPage();
      try {
        await page.goto(url);
        const { language } = await page.evaluate(
          `(${prepareTyping})(${JSON.stringify(place)}, ${JSON.stringify(floor)})`,
        );
        const letters = "abcdefghijklmnopqrstuvwxyz";
        let cdp = null;
        for (let index = 0; index < warmup + keys; index += 1) {
          if (index === warmup) await page.evaluate(`(${beginMeasuring})()`);
          if (profile && index === warmup) {
            cdp = await context.newCDPSession(page);
            await cdp.send("Profiler.enable");
            await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
            await cdp.send("Profiler.start");
          }
          await page.keyboard.type(letters[index % letters.length]);
          await page.waitForTimeout(pauseMs);
        }
        const hot = cdp ? topFunctions((await cdp.send("Profiler.stop")).profile, 15) : null;
        const result = await page.evaluate(`(${finishTyping})()`);
        return { ...result, openedLanguage: language, hot };
      } finally {
        await context.close();
      }
    },
    close: () => browser.close(),
  };
}
