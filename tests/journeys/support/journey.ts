import { join } from "node:path";
import { inject } from "vitest";
import { automationHostBinary, freshUserEnvironment, projectRoot } from "../../host/support/paths";
import { serviceClient } from "../../support/service-client";
import { startHostSession, type HostSession } from "../../host/support/webdriver";

/** The run's reference service. */
export const service = serviceClient(inject("serviceUrl"));

export const artifactsFolder = join(projectRoot, "build/journeys/artifacts");

/** A new desktop user on the run's screen: a fresh home, in a desktop user's language. */
export function newUser(): NodeJS.ProcessEnv {
  return { ...freshUserEnvironment(inject("display")), LANG: "en_US.UTF-8" };
}

/**
 * Runs `steps` in a window of the automation build started for `user`, then
 * closes it. A failure leaves what the window showed in the artefacts folder
 * as `<name>.png`.
 */
export async function inWindow<T>(
  name: string,
  user: NodeJS.ProcessEnv,
  steps: (session: HostSession) => Promise<T>,
  args: string[] = [],
): Promise<T> {
  const session = await startHostSession(automationHostBinary, user, args);
  try {
    return await steps(session);
  } catch (error) {
    await session.screenshot(join(artifactsFolder, `${name}.png`)).catch(() => undefined);
    throw error;
  } finally {
    await session.end();
  }
}
