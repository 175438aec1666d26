import { getCurrentDeepLinks, HostUnavailableError } from "../host-bridge";

/**
 * The deep links the program was launched with, read once before the first
 * render; none without a host, or when they could not be read.
 */
export async function readLaunchLinks(): Promise<string[]> {
  try {
    return (await getCurrentDeepLinks()) ?? [];
  } catch (error) {
    if (!(error instanceof HostUnavailableError)) console.error("Reading the current deep links failed", error);
    return [];
  }
}
