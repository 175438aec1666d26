import { spawnSync } from "node:child_process";
import { automationHostBinary } from "./paths";

/** A later launch of the program with these arguments, run to its end. */
export function launchAgain(env: NodeJS.ProcessEnv, args: string[]): { status: number | null; output: string } {
  const result = spawnSync(automationHostBinary, args, { env, timeout: 20_000, encoding: "utf8" });
  return { status: result.status, output: `${result.stdout}${result.stderr}` };
}
