import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { freePort } from "../../host/support/processes";
import { startServiceProcess } from "../../host/support/service";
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
    ...["--port", String(port), "--data", data, "--password-cost", "min", "--dev", "--google-standin"],
    ...["--registrations-per-address", "1000"],
    ...["--allow-origin", E2E_WEB_URL, "--public-url", url],
  ];
  const service = await startServiceProcess(serviceBinary, args, url, data);
  return {
    url,
    call: serviceClient(url).call,
    chromiumArgs: [`--host-resolver-rules=MAP 127.0.0.1:${E2E_SERVICE_PORT} 127.0.0.1:${port}`],
    // Started inside a test, the process ends with the test; the next test starts it again.
    stop: service.pause,
    start: service.resume,
    close: service.stop,
    output: service.output,
  };
}
