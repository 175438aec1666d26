/**
 * The key under which the start page keeps, in the state of the history entry
 * it moved, the address the program was opened at: a signed-in start at "/"
 * is drawn as "/projects" before the sign-in check has answered.
 */
export const OPENED_AT_STATE = "tamiroOpenedAt";

interface EntryLocation {
  pathname: string;
  search: string;
  /** The router's key of the history entry; "default" for the entry the page was loaded with. */
  key: string;
}

/**
 * The path and query `location` was opened at: the start page's own entry
 * stands for the address it was moved from; every other entry for itself.
 */
export function openedAddress(location: EntryLocation, historyState: unknown = window.history.state): string {
  if (location.key === "default" && typeof historyState === "object" && historyState !== null) {
    const opened = (historyState as Record<string, unknown>)[OPENED_AT_STATE];
    if (typeof opened === "string" && opened.startsWith("/")) return opened;
  }
  return location.pathname + location.search;
}
