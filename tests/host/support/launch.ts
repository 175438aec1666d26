import { automationHostBinary } from "./paths";
import { collectOutput, startProcess, stopProcess } from "./processes";

/**
 * A later launch of the program with these arguments, run to its end (ended
 * after 20 seconds, with whatever it started, if it does not end by itself).
 */
export async function launchAgain(
  env: NodeJS.ProcessEnv,
  args: string[],
): Promise<{ status: number | null; output: string }> {
  const launch = startProcess(automationHostBinary, args, { env });
  const output = collectOutput(launch);
  const ended = new Promise<number | null>((resolve) => launch.once("close", (code) => resolve(code)));
  const timer = setTimeout(() => void stopProcess(launch), 20_000);
  const status = await ended;
  clearTimeout(timer);
  await stopProcess(launch);
  return { status, output: output.text() };
}
