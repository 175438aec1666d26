import type { ChildProcess } from "node:child_process";
import { closeSync, existsSync, mkdirSync, mkdtempSync, openSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import type { Server } from "node:http";
import { startProcess, stopProcess } from "../../host/support/processes";
import { startStaticServer } from "./static-server";
import { E2E_SERVICE_PORT, E2E_SERVICE_URL, E2E_WEB_PORT, E2E_WEB_URL } from "./ports";

const projectRoot = resolve(import.meta.dirname, "../../..");
const webRoot = join(projectRoot, "build/web-e2e");
const serviceBinary = join(projectRoot, "build/cmake/service/tamiro-service");
// The service's request lines, kept for reading after a failed run.
const serviceLog = join(projectRoot, "build/logs/e2e-service.log");

async function waitForService(deadline: number): Promise<void> {
  for (;;) {
    try {
      const answer = await fetch(`${E2E_SERVICE_URL}/health`);
      if (answer.ok) return;
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) throw new Error(`The reference service did not start on ${E2E_SERVICE_URL}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// One reference service (fresh data folder, outbox endpoint on) and one static
// server of the e2e client build for the whole run; tests keep apart by using
// their own accounts.
export default async function setup(): Promise<() => Promise<void>> {
  if (!existsSync(join(webRoot, "index.html"))) {
    throw new Error("build/web-e2e is missing: run `npm run build:e2e` first");
  }
  if (!existsSync(serviceBinary)) {
    throw new Error(`${serviceBinary} is missing: build it with cmake (scripts/build.sh) first`);
  }
  const web: Server = await startStaticServer(webRoot, E2E_WEB_PORT);
  const dataDir = mkdtempSync(join(tmpdir(), "tamiro-e2e-"));
  mkdirSync(join(projectRoot, "build/logs"), { recursive: true });
  const log = openSync(serviceLog, "w");
  // Also ended when this process ends without reaching the teardown below.
  const service: ChildProcess = startProcess(
    serviceBinary,
    [
      "--port",
      String(E2E_SERVICE_PORT),
      "--data",
      dataDir,
      "--dev",
      "--google-standin",
      // Every test registers its accounts from this machine's one address.
      "--registrations-per-address",
      "1000",
      "--allow-origin",
      E2E_WEB_URL,
      "--public-url",
      E2E_SERVICE_URL,
    ],
    { stdio: ["ignore", log, log] },
  );
  closeSync(log);

  const teardown = async () => {
    try {
      await stopProcess(service);
    } finally {
      // A browser still holding a connection open would keep the server from closing.
      web.closeAllConnections();
      await new Promise<void>((r) => web.close(() => r()));
      rmSync(dataDir, { recursive: true, force: true });
    }
  };
  await waitForService(Date.now() + 15_000).catch(async (error: unknown) => {
    await teardown();
    throw error;
  });
  return teardown;
}
