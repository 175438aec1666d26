import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { TestProject } from "vitest/node";
import { projectRoot } from "../../host/support/paths";
import { startReferenceService } from "../../host/support/service";
import { startXvfb } from "../../host/support/xvfb";

declare module "vitest" {
  export interface ProvidedContext {
    display: string;
    serviceUrl: string;
  }
}

// One screen and one reference service (outbox on) for the whole run; the
// journeys keep apart by their own accounts and organizations.
export default async function setup(project: TestProject): Promise<() => Promise<void>> {
  const screen = await startXvfb();
  const service = await startReferenceService(["--dev"]).catch(async (error: unknown) => {
    await screen.stop();
    throw error;
  });
  project.provide("display", screen.display);
  project.provide("serviceUrl", service.url);
  return async () => {
    try {
      const logs = join(projectRoot, "build/logs");
      mkdirSync(logs, { recursive: true });
      writeFileSync(join(logs, "journeys-service.log"), service.output());
    } finally {
      await service.stop();
      await screen.stop();
    }
  };
}
