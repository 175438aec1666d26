// The page's side of the host call channel. The host places its call object in
// every page before the page's own scripts run; without it (a plain browser, a
// test page) every operation rejects and the client works on.

export type HostEventTarget = { kind: "Any" } | { kind: "AnyLabel"; label: string } | { kind: string; label?: string };

export interface HostEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export interface HostCallObject {
  invoke(command: string, args?: Record<string, unknown>, options?: unknown): Promise<unknown>;
  transformCallback(callback: (value: unknown) => void, once?: boolean): number;
}

declare global {
  interface Window {
    __TAMIRO_HOST__?: HostCallObject;
  }
}

export class HostUnavailableError extends Error {
  constructor() {
    super("The desktop host is not available");
    this.name = "HostUnavailableError";
  }
}

function host(): HostCallObject {
  const callObject = typeof window === "undefined" ? undefined : window.__TAMIRO_HOST__;
  if (!callObject) throw new HostUnavailableError();
  return callObject;
}

/** Calls a host command; rejects with the host's error text when it fails or is not granted. */
export async function invoke<T = unknown>(
  command: string,
  args: Record<string, unknown> = {},
  options?: unknown,
): Promise<T> {
  return (await host().invoke(command, args, options)) as T;
}

/** Registers a callback the host can call by the returned id; with once, only the first call reaches it. */
export async function transformCallback<T = unknown>(callback: (value: T) => void, once = false): Promise<number> {
  return host().transformCallback(callback as (value: unknown) => void, once);
}

export interface ListenOptions {
  /** A window or web-view label, or a target record; every source when absent. */
  target?: string | HostEventTarget;
}

/** Subscribes to a host event; resolves with the operation that ends the subscription. */
export async function listenHostEvent<T = unknown>(
  event: string,
  handler: (event: HostEvent<T>) => void,
  options: ListenOptions = {},
): Promise<() => Promise<void>> {
  const { target } = options;
  const eventTarget: HostEventTarget =
    target === undefined ? { kind: "Any" } : typeof target === "string" ? { kind: "AnyLabel", label: target } : target;
  const handlerId = await transformCallback(handler);
  const eventId = await invoke<number>("plugin:event|listen", { event, target: eventTarget, handler: handlerId });
  return () => invoke<void>("plugin:event|unlisten", { event, eventId });
}

/** The deep links the host holds now, or null when there are none. */
export function getCurrentDeepLinks(): Promise<string[] | null> {
  return invoke<string[] | null>("plugin:deep-link|get_current", {});
}

/** Opens an outside address (http, https, mailto, tel) with the system's default handler. */
export async function openUrl(path: string, openWith?: string): Promise<void> {
  await invoke("plugin:shell|open", openWith === undefined ? { path } : { path, with: openWith });
}

/** How the desktop host says a download the page started has ended. */
export interface HostDownloadOutcome {
  /** The name the page asked for, as the host made it safe. */
  name: string;
  /** The file name it was saved under in the user's download folder. */
  savedAs: string | null;
  /** Why it was not saved. */
  error: string | null;
}

/**
 * Listens for the end of the next download, so the caller can start one and
 * then learn how it ended. Null where no host saves downloads (a plain browser
 * reports them itself).
 */
export async function watchNextDownload(): Promise<{ finished: Promise<HostDownloadOutcome> } | null> {
  if (typeof window === "undefined" || !window.__TAMIRO_HOST__) return null;
  let settle: (outcome: HostDownloadOutcome) => void = () => {};
  const finished = new Promise<HostDownloadOutcome>((resolve) => (settle = resolve));
  const stop = await listenHostEvent<HostDownloadOutcome>("download://finished", ({ payload }) => settle(payload));
  return { finished: finished.finally(() => stop().catch(() => {})) };
}

/** The page's side of the host call channel, as one object. */
export const HostBridge = {
  invoke,
  transformCallback,
  listenHostEvent,
  getCurrentDeepLinks,
  openUrl,
  watchNextDownload,
};
