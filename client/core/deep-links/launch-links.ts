import { getCurrentDeepLinks, HostUnavailableError } from "../host-bridge";
import { deepLinkTarget } from "./deep-link-target";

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

/** Whether the launch follows a link: its first link is an in-app address. */
export const followsLaunchLink = (links: readonly string[]): boolean =>
  links[0] !== undefined && deepLinkTarget(links[0]) !== null;
