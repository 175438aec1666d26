import type { ChildProcess } from "node:child_process";
import { collectOutput, freePort, startProcess, stopProcess, waitFor } from "./processes";

export interface HostSession {
  execute<T>(script: string, ...args: unknown[]): Promise<T>;
  url(): Promise<string>;
  /** Clicks the first element matching `selector` as a user would (a user gesture). */
  click(selector: string): Promise<void>;
  /** Types into the first element matching `selector` as a user would. */
  type(selector: string, text: string): Promise<void>;
  /** What the host (started by the driver) has written so far. */
  output(): string;
  end(): Promise<void>;
}

/**
 * Drives the host's automation build through WebKitWebDriver: one driver per
 * session, the host launched by the driver with the given environment.
 */
export async function startHostSession(binary: string, env: NodeJS.ProcessEnv, args: string[] = []): Promise<HostSession> {
  const port = await freePort();
  const driver: ChildProcess = startProcess("WebKitWebDriver", [`--port=${port}`], { env });
  const output = collectOutput(driver);
  const base = `http://127.0.0.1:${port}`;
  await waitFor("WebKitWebDriver", async () => ((await fetch(`${base}/status`)).ok ? true : undefined));

  async function call(method: string, path: string, body?: unknown): Promise<unknown> {
    const answer = await fetch(`${base}${path}`, {
      method,
      headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = (await answer.json()) as { value: unknown };
    if (!answer.ok) throw new Error(`WebDriver ${method} ${path}: ${JSON.stringify(json.value)}`);
    return json.value;
  }

  const created = (await call("POST", "/session", {
    capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary, args } } },
  })) as { sessionId: string };
  const session = `/session/${created.sessionId}`;

  async function elementId(selector: string): Promise<string> {
    const element = (await call("POST", `${session}/element`, { using: "css selector", value: selector })) as Record<
      string,
      string
    >;
    return Object.values(element)[0]!;
  }

  return {
    execute: async <T>(script: string, ...scriptArgs: unknown[]) =>
      (await call("POST", `${session}/execute/async`, {
        script: `const done = arguments[arguments.length - 1];
                 Promise.resolve((async () => { ${script} })(...Array.from(arguments).slice(0, -1)))
                   .then((value) => done({ ok: value }), (error) => done({ error: String(error) }));`,
        args: scriptArgs,
      }).then((result) => {
        const outcome = result as { ok?: T; error?: string };
        if (outcome.error !== undefined) throw new Error(outcome.error);
        return outcome.ok as T;
      })),
    url: async () => (await call("GET", `${session}/url`)) as string,
    output: () => output.text(),
    click: async (selector: string) => {
      await call("POST", `${session}/element/${await elementId(selector)}/click`, {});
    },
    type: async (selector: string, text: string) => {
      await call("POST", `${session}/element/${await elementId(selector)}/value`, { text });
    },
    end: async () => {
      await call("DELETE", session).catch(() => undefined);
      await stopProcess(driver);
    },
  };
}
