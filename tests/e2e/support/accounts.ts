import type { Browser, BrowserContext, Page } from "playwright-core";
import { E2E_WEB_URL } from "./ports";
import { bearer, serviceCall } from "./service-api";
import { oneTimeCode } from "../../support/one-time-code";

// Helpers of the account tests: one-time codes, two-factor set-up through the
// reference service's API, and a page with a stand-in host that hands deep
// links over the way the desktop host does.

/** Turns two-factor sign-in on for the account; answers the key. */
export async function enableTwoFactor(token: string): Promise<string> {
  const setup = await serviceCall<{ twoFactorAuthenticationKey: string }>(
    "GET",
    "/account/2fa/setup",
    undefined,
    bearer(token),
  );
  const key = setup.twoFactorAuthenticationKey;
  // A code is accepted once, and only after an earlier step's: the set-up takes the
  // previous step's, leaving the current one for the sign-in that follows.
  await serviceCall(
    "POST",
    "/account/2fa/setup",
    { oneTimePassword: oneTimeCode(key, Date.now() - 30_000) },
    bearer(token),
  );
  return key;
}

declare global {
  interface Window {
    __hostOpened: string[];
    __handOver: (link: string) => void;
  }
}

/**
 * A page of the e2e client in a fresh context whose stand-in host records the
 * addresses it is asked to open and hands deep links over like a second launch.
 */
export async function openClient(browser: Browser, path: string): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext({ viewport: { width: 1100, height: 760 } });
  await context.addInitScript(() => {
    let current: string[] | null = null;
    const callbacks = new Map<number, (value: unknown) => void>();
    const listeners: { event: string; handler: number }[] = [];
    let nextId = 1;
    window.__hostOpened = [];
    window.__handOver = (link: string) => {
      current = [link];
      for (const listener of listeners)
        callbacks.get(listener.handler)?.({ event: listener.event, id: 1, payload: [link] });
    };
    window.__TAMIRO_HOST__ = {
      invoke: async (command: string, args: Record<string, unknown> = {}) => {
        if (command === "plugin:deep-link|get_current") return current;
        if (command === "plugin:event|listen") {
          listeners.push({ event: String(args.event), handler: Number(args.handler) });
          return listeners.length;
        }
        if (command === "plugin:shell|open") {
          window.__hostOpened.push(String(args.path));
          return null;
        }
        throw new Error(`The stand-in host has no command ${command}`);
      },
      transformCallback: (callback: (value: unknown) => void) => {
        callbacks.set(nextId, callback);
        return nextId++;
      },
    };
  });
  const page = await context.newPage();
  await page.goto(`${E2E_WEB_URL}${path}`);
  return { context, page };
}
