import type { ChildProcess } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";
import { By, Capabilities, WebDriver } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http";
import { collectOutput, freePort, startProcess, stopProcess, stopWhenTestEnds, waitFor } from "./processes";

export interface HostSession {
  execute<T>(script: string, ...args: unknown[]): Promise<T>;
  url(): Promise<string>;
  /** Clicks the first element matching `selector` as a user would (a user gesture). */
  click(selector: string): Promise<void>;
  /** Moves the pointer over the middle of the first element matching `selector`. */
  hover(selector: string): Promise<void>;
  /** Types into the first element matching `selector` as a user would. */
  type(selector: string, text: string): Promise<void>;
  /** Types `text` wherever the keyboard focus is; selenium's `Key` values press the special keys. */
  keys(text: string): Promise<void>;
  /** Holds the modifiers down while pressing `key` (Shift+Tab, Ctrl+B), wherever the keyboard focus is. */
  chord(modifiers: string[], key: string): Promise<void>;
  /** Resizes the window to this outer size. */
  resize(width: number, height: number): Promise<void>;
  /** Saves what the window shows as a PNG file. */
  screenshot(path: string): Promise<void>;
  /** What the host (started by the driver) has written so far. */
  output(): string;
  /** Closes the window and ends the driver; a second call waits for the first. */
  end(): Promise<void>;
}

// The script runs as an async function: its value, or its error's text, comes back.
const asyncBody = (script: string) => `const done = arguments[arguments.length - 1];
  Promise.resolve((async () => { ${script} })(...Array.from(arguments).slice(0, -1)))
    .then((value) => done({ ok: value }), (error) => done({ error: String(error) }));`;

const withinSeconds = <T>(seconds: number, work: Promise<T>) =>
  Promise.race([work, new Promise<void>((resolve) => setTimeout(resolve, seconds * 1000).unref())]);

/**
 * Drives the host's automation build through WebKitWebDriver: one driver per
 * session, the host launched by the driver with the given environment. Started
 * inside a test, the session ends when the test does, also when it runs out of time.
 */
export async function startHostSession(binary: string, env: NodeJS.ProcessEnv, args: string[] = []): Promise<HostSession> {
  const port = await freePort();
  const driverProcess: ChildProcess = startProcess("WebKitWebDriver", [`--port=${port}`], { env });
  const output = collectOutput(driverProcess);
  const base = `http://127.0.0.1:${port}`;
  await waitFor("WebKitWebDriver", async () => ((await fetch(`${base}/status`)).ok ? true : undefined)).catch(
    async (error: unknown) => {
      await stopProcess(driverProcess);
      throw error;
    },
  );

  const capabilities = new Capabilities().set("webkitgtk:browserOptions", { binary, args });
  const driver = WebDriver.createSession(new Executor(new HttpClient(base)), capabilities);
  try {
    await driver.getSession();
    // Screens and dialogs load their code on first use: finding an element waits for it a while.
    await driver.manage().setTimeouts({ implicit: 5_000 });
  } catch (error) {
    await stopProcess(driverProcess);
    throw new Error(`WebKitWebDriver did not start the host: ${String(error)}\n${output.text()}`);
  }

  let ending: Promise<void> | undefined;
  const end = () =>
    (ending ??= (async () => {
      // A driver that no longer answers is ended all the same.
      await withinSeconds(10, driver.quit().catch(() => undefined));
      await stopProcess(driverProcess);
    })());
  stopWhenTestEnds(end);

  const element = (selector: string) =>
    driver.findElement(By.css(selector)).catch((error: Error) => {
      throw new Error(`${error.name} for ${selector}: ${error.message}`);
    });

  return {
    execute: async <T>(script: string, ...scriptArgs: unknown[]) => {
      const outcome = (await driver.executeAsyncScript(asyncBody(script), ...scriptArgs)) as { ok?: T; error?: string };
      if (outcome.error !== undefined) throw new Error(outcome.error);
      return outcome.ok as T;
    },
    url: () => driver.getCurrentUrl(),
    output: () => output.text(),
    click: async (selector: string) => {
      // An element still moving in (a drawer, a menu) refuses the click for a moment.
      const deadline = Date.now() + 5_000;
      for (;;) {
        try {
          return await (await element(selector)).click();
        } catch (error) {
          const passing = /NotInteractable|ClickIntercepted|StaleElement/.test((error as Error).name);
          if (!passing || Date.now() > deadline) throw error;
          await new Promise((r) => setTimeout(r, 100));
        }
      }
    },
    hover: async (selector: string) => {
      await driver
        .actions()
        .move({ origin: await element(selector) })
        .perform();
    },
    type: async (selector: string, text: string) => {
      await (await element(selector)).sendKeys(text);
    },
    keys: async (text: string) => {
      await driver.actions().sendKeys(text).perform();
    },
    chord: async (modifiers: string[], key: string) => {
      let keys = driver.actions();
      for (const modifier of modifiers) keys = keys.keyDown(modifier);
      keys = keys.sendKeys(key);
      for (const modifier of [...modifiers].reverse()) keys = keys.keyUp(modifier);
      await keys.perform();
    },
    resize: async (width: number, height: number) => {
      await driver.manage().window().setRect({ width, height });
    },
    screenshot: async (path: string) => {
      mkdirSync(dirname(path), { recursive: true });
      // WebKitWebDriver at times never answers a screenshot: a failing test must still end.
      const picture = await withinSeconds(10, driver.takeScreenshot());
      if (picture === undefined) throw new Error("WebKitWebDriver took no screenshot within 10 seconds");
      writeFileSync(path, Buffer.from(picture, "base64"));
    },
    end,
  };
}
