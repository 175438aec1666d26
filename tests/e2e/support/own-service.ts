import type { ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { collectOutput, freePort, startProcess, stopProcess, waitFor } from "../../host/support/processes";
import { serviceClient, type ServiceClient } from "../../support/service-client";
import { E2E_SERVICE_PORT, E2E_WEB_URL } from "./ports";

const serviceBinary = resolve(import.meta.dirname, "../../../build/cmake/service/tamiro-service");

/**
 * A reference service of one test file's own, for tests that take the service
 * away from the client: the run's shared one serves other files meanwhile.
 */
export interface OwnService extends ServiceClient {
  /** Chromium's flag that sends the e2e client's calls to this service instead of the shared one. */
  chromiumArgs: string[];
  running(): boolean;
  /** Ends the process; its data stays for the next start. */
  stop(): Promise<void>;
  /** Starts it again on the same port with the same data, once it answers; nothing when it runs. */
  start(): Promise<void>;
  /** Stops it and removes its data. */
  close(): Promise<void>;
  /** Its request lines so far, over every start. */
  output(): string;
}

export async function startOwnService(): Promise<OwnService> {
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  const data = mkdtempSync(join(tmpdir(), "tamiro-e2e-own-"));
  const args = [
    "--port",
    String(port),
    "--data",
    data,
    "--password-cost",
    "min",
    "--dev",
    "--google-standin",
    "--allow-origin",
    E2E_WEB_URL,
    "--public-url",
    url,
  ];
  let child: ChildProcess | undefined;
  let earlier = "";
  let current: { text: () => string } | undefined;
  const running = () => child !== undefined && child.exitCode === null && child.signalCode === null;

  const stop = async () => {
    await stopProcess(child);
    earlier += current?.text() ?? "";
    current = undefined;
  };
  const start = async () => {
    if (running()) return;
    // Started inside a test, the process ends with the test; the next test starts it again.
    const started = startProcess(serviceBinary, args);
    child = started;
    current = collectOutput(started);
    await waitFor(`the file's own reference service on ${url}`, async () =>
      (await fetch(`${url}/health`)).ok ? true : undefined,
    ).catch(async (error: Error) => {
      const said = current?.text() ?? "";
      await stop();
      throw new Error(`${error.message}\n${said}`);
    });
  };
  const output = () => earlier + (current?.text() ?? "");
  const close = async () => {
    await stop();
    rmSync(data, { recursive: true, force: true });
  };

  await start();
  return {
    url,
    call: serviceClient(url).call,
    chromiumArgs: [`--host-resolver-rules=MAP 127.0.0.1:${E2E_SERVICE_PORT} 127.0.0.1:${port}`],
    running,
    stop,
    start,
    close,
    output,
  };
}
