import type { ChildProcess } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { hostBuildDir } from "./paths";
import { collectOutput, startProcess, stopProcess, waitFor } from "./processes";
import { serviceClient, type ServiceClient } from "../../support/service-client";

/** The service address the host build was made with (its ServiceBaseUrl). */
export function hostServiceBaseUrl(): string {
  const cache = readFileSync(join(hostBuildDir, "CMakeCache.txt"), "utf8");
  const setting = /^TAMIRO_SERVICE_BASE_URL:STRING=(.*)$/m.exec(cache);
  if (!setting) throw new Error(`${hostBuildDir} has no TAMIRO_SERVICE_BASE_URL`);
  return setting[1]!.replace(/\/+$/, "");
}

export interface ReferenceService extends ServiceClient {
  /** Everything the service has written: one line per request. */
  output(): string;
  stop(): Promise<void>;
}

/**
 * Starts the reference service on the loopback port of the host build's
 * service address, with a fresh data folder and the cheapest password hashing.
 */
export async function startReferenceService(extraArguments: string[]): Promise<ReferenceService> {
  const url = hostServiceBaseUrl();
  const address = new URL(url);
  if (address.hostname !== "127.0.0.1") throw new Error(`the host build calls ${url}, not a loopback service`);
  const data = mkdtempSync(join(tmpdir(), "tamiro-host-service-"));
  const child: ChildProcess = startProcess(join(hostBuildDir, "service/tamiro-service"), [
    "--port",
    address.port || "80",
    "--data",
    data,
    "--password-cost",
    "min",
    "--google-standin",
    ...extraArguments,
  ]);
  const output = collectOutput(child);
  const stop = async () => {
    await stopProcess(child);
    rmSync(data, { recursive: true, force: true });
  };
  await waitFor(`the reference service on ${url}`, async () => {
    if (child.exitCode !== null) throw new Error(`the service ended: ${output.text()}`);
    return (await fetch(`${url}/health`)).ok ? true : undefined;
  }).catch(async (error: Error) => {
    await stop();
    throw new Error(`${error.message}\n${output.text()}`);
  });

  return { url, output: () => output.text(), call: serviceClient(url).call, stop };
}
