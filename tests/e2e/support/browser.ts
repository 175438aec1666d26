import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import { E2E_WEB_URL } from "./ports";

// Debian's Chromium, never a downloaded browser. The network flags keep it from
// reaching for hosts this machine cannot see.
const CHROMIUM_ARGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export function launchChromium(extraArgs: string[] = []): Promise<Browser> {
  return chromium.launch({ executablePath: "/usr/bin/chromium", args: [...CHROMIUM_ARGS, ...extraArgs] });
}

/** A fresh context (own storage) with a page open at `path` of the test web server. */
export async function openPage(
  browser: Browser,
  path = "/",
  options: Parameters<Browser["newContext"]>[0] = {},
): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext({ viewport: { width: 1100, height: 720 }, ...options });
  const page = await context.newPage();
  await page.goto(`${E2E_WEB_URL}${path}`);
  return { context, page };
}

/**
 * Waits until the focus is inside the top-most open dialog: only then does it
 * answer Escape (it listens from the moment it has taken the focus).
 */
export function dialogHasFocus(page: Page): Promise<unknown> {
  return page.waitForFunction(() => {
    const dialogs = document.querySelectorAll("[role=dialog], [role=alertdialog]");
    return dialogs[dialogs.length - 1]?.contains(document.activeElement) ?? false;
  });
}
