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

/** A reference service process that can be ended and started again on the same port and data. */
export interface ServiceProcess {
  /** Everything the service has written: one line per request, over every start. */
  output(): string;
  /** Ends the process and keeps its data, for `resume`. */
  pause(): Promise<void>;
  /** Starts it again with the same arguments, port and data, once it answers; nothing while it runs. */
  resume(): Promise<void>;
  /** Ends it and removes its data. */
  stop(): Promise<void>;
}

/**
 * Starts `binary` with `args` (which name `data` as its data folder) and waits
 * until it answers on `url`; a service that does not start leaves no data.
 */
export async function startServiceProcess(
  binary: string,
  args: string[],
  url: string,
  data: string,
): Promise<ServiceProcess> {
  let child: ChildProcess | undefined;
  let earlier = "";
  let current: { text: () => string } | undefined;
  const output = () => earlier + (current?.text() ?? "");

  const pause = async () => {
    await stopProcess(child);
    earlier += current?.text() ?? "";
    current = undefined;
  };
  const stop = async () => {
    await pause();
    rmSync(data, { recursive: true, force: true });
  };
  const resume = async () => {
    if (child && child.exitCode === null && child.signalCode === null) return;
    const started = startProcess(binary, args);
    child = started;
    current = collectOutput(started);
    await waitFor(`the reference service on ${url}`, async () => {
      if (started.exitCode !== null) throw new Error(`the service ended: ${output()}`);
      return (await fetch(`${url}/health`)).ok ? true : undefined;
    }).catch(async (error: Error) => {
      const said = output();
      await pause();
      throw new Error(`${error.message}\n${said}`);
    });
  };

  await resume().catch(async (error: unknown) => {
    rmSync(data, { recursive: true, force: true });
    throw error;
  });
  return { output, pause, resume, stop };
}

export interface ReferenceService extends ServiceClient, ServiceProcess {}

/**
 * Starts the reference service on the loopback port of the host build's
 * service address, with a fresh data folder and the cheapest password hashing.
 */
export async function startReferenceService(extraArguments: string[]): Promise<ReferenceService> {
  const url = hostServiceBaseUrl();
  const address = new URL(url);
  if (address.hostname !== "127.0.0.1") throw new Error(`the host build calls ${url}, not a loopback service`);
  const data = mkdtempSync(join(tmpdir(), "tamiro-host-service-"));
  const args = [
    "--port",
    address.port || "80",
    "--data",
    data,
    "--password-cost",
    "min",
    "--google-standin",
    // The tests register their accounts from this machine's one address.
    "--registrations-per-address",
    "1000",
    ...extraArguments,
  ];
  const service = await startServiceProcess(join(hostBuildDir, "service/tamiro-service"), args, url, data);
  return { url, call: serviceClient(url).call, ...service };
}
