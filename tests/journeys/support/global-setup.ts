import { mkdirSync, writeFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import type { TestProject } from "vitest/node";
import { projectRoot } from "../../host/support/paths";
import { startReferenceService, type ReferenceService } from "../../host/support/service";
import { startXvfb } from "../../host/support/xvfb";

declare module "vitest" {
  export interface ProvidedContext {
    display: string;
    serviceUrl: string;
    /** POST `/service/stop` and `/service/start` here take the service away and bring it back. */
    serviceControlUrl: string;
  }
}

// The journeys run in workers, the service in this process: a journey that
// needs it gone asks through this loopback endpoint.
function startServiceControl(service: ReferenceService): Promise<Server> {
  const actions: Record<string, () => Promise<void>> = {
    "/service/stop": service.pause,
    "/service/start": service.resume,
  };
  const control = createServer((request, response) => {
    const action = request.method === "POST" ? actions[request.url ?? ""] : undefined;
    if (!action) {
      response.writeHead(404).end();
      return;
    }
    action().then(
      () => response.writeHead(204).end(),
      (error: unknown) => response.writeHead(500).end(String(error)),
    );
  });
  return new Promise((resolve, reject) => {
    control.once("error", reject);
    control.listen(0, "127.0.0.1", () => resolve(control));
  });
}

// One screen and one reference service (outbox on) for the whole run; the
// journeys keep apart by their own accounts and organizations.
export default async function setup(project: TestProject): Promise<() => Promise<void>> {
  const screen = await startXvfb();
  const service = await startReferenceService(["--dev"]).catch(async (error: unknown) => {
    await screen.stop();
    throw error;
  });
  const control = await startServiceControl(service).catch(async (error: unknown) => {
    await service.stop();
    await screen.stop();
    throw error;
  });
  const { port } = control.address() as AddressInfo;
  project.provide("display", screen.display);
  project.provide("serviceUrl", service.url);
  project.provide("serviceControlUrl", `http://127.0.0.1:${port}`);
  return async () => {
    try {
      control.closeAllConnections();
      await new Promise<void>((resolve) => control.close(() => resolve()));
      const logs = join(projectRoot, "build/logs");
      mkdirSync(logs, { recursive: true });
      writeFileSync(join(logs, "journeys-service.log"), service.output());
    } finally {
      await service.stop();
      await screen.stop();
    }
  };
}
