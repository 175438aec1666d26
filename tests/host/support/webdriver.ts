import type { ChildProcess } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";
import { By, Capabilities, WebDriver } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http";
import { collectOutput, freePort, startProcess, stopProcess, waitFor } from "./processes";

export interface HostSession {
  execute<T>(script: string, ...args: unknown[]): Promise<T>;
  url(): Promise<string>;
  /** Clicks the first element matching `selector` as a user would (a user gesture). */
  click(selector: string): Promise<void>;
  /** Moves the pointer over the middle of the first element matching `selector`. */
  hover(selector: string): Promise<void>;
  /** Types into the first element matching `selector` as a user would. */
  type(selector: string, text: string): Promise<void>;
  /** Resizes the window to this outer size. */
  resize(width: number, height: number): Promise<void>;
  /** Saves what the window shows as a PNG file. */
  screenshot(path: string): Promise<void>;
  /** What the host (started by the driver) has written so far. */
  output(): string;
  end(): Promise<void>;
}

// The script runs as an async function: its value, or its error's text, comes back.
const asyncBody = (script: string) => `const done = arguments[arguments.length - 1];
  Promise.resolve((async () => { ${script} })(...Array.from(arguments).slice(0, -1)))
    .then((value) => done({ ok: value }), (error) => done({ error: String(error) }));`;

/**
 * Drives the host's automation build through WebKitWebDriver: one driver per
 * session, the host launched by the driver with the given environment.
 */
export async function startHostSession(binary: string, env: NodeJS.ProcessEnv, args: string[] = []): Promise<HostSession> {
  const port = await freePort();
  const driverProcess: ChildProcess = startProcess("WebKitWebDriver", [`--port=${port}`], { env });
  const output = collectOutput(driverProcess);
  const base = `http://127.0.0.1:${port}`;
  await waitFor("WebKitWebDriver", async () => ((await fetch(`${base}/status`)).ok ? true : undefined));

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
    resize: async (width: number, height: number) => {
      await driver.manage().window().setRect({ width, height });
    },
    screenshot: async (path: string) => {
      mkdirSync(dirname(path), { recursive: true });
      writeFileSync(path, Buffer.from(await driver.takeScreenshot(), "base64"));
    },
    end: async () => {
      await driver.quit().catch(() => undefined);
      await stopProcess(driverProcess);
    },
  };
}
