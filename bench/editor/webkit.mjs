// Typing in WebKitGTK (the engine of the Linux build): its MiniBrowser, driven through
// WebKitWebDriver under an Xvfb of our own, with compositing off as the host has it.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Capabilities, WebDriver } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http/index.js";
import { freePort, startXvfb, stop, waitFor } from "../startup/processes.mjs";
import { beginMeasuring, finishTyping, prepareTyping } from "./page-probe.mjs";

const MINI_BROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// The script runs as an async function; its value, or its error's text, comes back.
const asyncCall = (source) => `const done = arguments[arguments.length - 1];
  Promise.resolve(${source}).then((ok) => done({ ok }), (error) => done({ error: String(error) }));`;

export async function openWebKit() {
  const xvfb = await startXvfb();
  const port = await freePort();
  // The host draws without compositing (hardware acceleration "never"); this is the same for MiniBrowser.
  const home = mkdtempSync(join(tmpdir(), "tamiro-editor-bench-"));
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: home, XDG_CACHE_HOME: home, XDG_CONFIG_HOME: home };
  Object.assign(env, { DISPLAY: xvfb.display, WEBKIT_DISABLE_COMPOSITING_MODE: "1" });
  const driverProcess = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: "ignore" });
  const base = `http://127.0.0.1:${port}`;
  let driver;
  try {
    await waitFor("WebKitWebDriver", async () => (await fetch(`${base}/status`)).ok, 10_000);
    const capabilities = new Capabilities().set("webkitgtk:browserOptions", {
      binary: MINI_BROWSER,
      args: ["--automation"],
    });
    driver = WebDriver.createSession(new Executor(new HttpClient(base)), capabilities);
    await driver.getSession();
    await driver.manage().setTimeouts({ script: 120_000 });
    await driver.manage().window().setRect({ width: 1100, height: 900 });
  } catch (error) {
    await stop(driverProcess);
    await xvfb.stop();
    rmSync(home, { recursive: true, force: true });
    throw error;
  }
  const call = async (source) => {
    const outcome = await driver.executeAsyncScript(asyncCall(source));
    if (outcome.error !== undefined) throw new Error(outcome.error);
    return outcome.ok;
  };
  return {
    name: "WebKitGTK",
    async type(url, place, floor, { warmup, keys, pauseMs }) {
      await driver.get(url);
      const { language } = await call(`(${prepareTyping})(${JSON.stringify(place)}, ${JSON.stringify(floor)})`);
      const letters = "abcdefghijklmnopqrstuvwxyz";
      for (let index = 0; index < warmup + keys; index += 1) {
        if (index === warmup) await driver.executeScript(`(${beginMeasuring})()`);
        await driver
          .actions()
          .sendKeys(letters[index % letters.length])
          .perform();
        await new Promise((resolve) => setTimeout(resolve, pauseMs));
      }
      const result = await call(`(${finishTyping})()`);
      return { ...result, openedLanguage: language, hot: null };
    },
    async close() {
      await driver.quit().catch(() => undefined);
      await stop(driverProcess);
      await xvfb.stop();
      rmSync(home, { recursive: true, force: true, maxRetries: 5 });
    },
  };
}
