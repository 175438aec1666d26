import { waitFor } from "./processes";
import type { SignedIn } from "./organization";
import type { HostSession } from "./webdriver";

/** The text the window shows. */
export const bodyText = (session: HostSession) => session.execute<string>("return document.body.innerText");

export const waitForText = (session: HostSession, what: string, timeoutMs?: number) =>
  waitFor(
    `"${what}" on the screen`,
    async () => ((await bodyText(session)).includes(what) ? true : undefined),
    timeoutMs,
  );

/** The page's path and query. */
export const address = (session: HostSession) => session.execute<string>("return location.pathname + location.search");

/** Waits for the page at `path`, whatever its query. */
export const waitForPath = (session: HostSession, path: string) =>
  waitFor(`the page at ${path}`, async () =>
    (await session.execute<string>("return location.pathname")) === path ? true : undefined,
  );

/** The titles of the project cards, in screen order. */
export const projectCardTitles = (session: HostSession) =>
  session.execute<string[]>(
    `return [...document.querySelectorAll("[data-testid=project-card] h2")].map((h) => h.textContent.trim());`,
  );

/** Waits until the project screen's table of budget requests lists `title`; says what the window shows if not. */
export const waitForRequestRow = (session: HostSession, title: string) =>
  waitFor(
    `"${title}" in the project's table`,
    async () =>
      (
        await session.execute<string>(
          `return document.querySelector("section[aria-label='Budget requests'] tbody")?.textContent ?? ""`,
        )
      ).includes(title)
        ? true
        : undefined,
    30_000,
  ).catch(async (error: Error) => {
    throw new Error(`${error.message}; the window shows:\n${await bodyText(session)}`);
  });

/** Waits until an element matches `selector`. */
export const waitForElement = (session: HostSession, selector: string, timeoutMs?: number) =>
  waitFor(
    selector,
    async () =>
      (await session.execute<boolean>("return Boolean(document.querySelector(arguments[0]))", selector))
        ? true
        : undefined,
    timeoutMs,
  );

/** Once the client has started, stores `who`'s sign-in and goes to `path` as that account. */
export async function goSignedIn(session: HostSession, who: SignedIn, path: string): Promise<void> {
  await waitFor("the client", async () => ((await session.url()).startsWith("tamiro-app://") ? true : undefined));
  await session.execute(
    `localStorage.setItem("token", arguments[0]); localStorage.setItem("tenantId", arguments[1]);
     location.assign(arguments[2]);`,
    who.token,
    who.tenantId,
    path,
  );
}

/**
 * Clicks, as a user would, the first element matching `selector` whose text
 * reads `label` (a button, a menu item, a link), once there is one. A screen
 * that renders again between finding and clicking is searched again.
 */
export async function clickText(session: HostSession, label: string, selector = "button"): Promise<void> {
  await waitFor(`"${label}" (${selector}) to click`, async () => {
    const marked = await session.execute<boolean>(
      `const target = [...document.querySelectorAll(arguments[1])].find((e) => e.textContent.trim() === arguments[0]);
       if (!target) return false;
       document.querySelectorAll("[data-clicked-by-test]").forEach((e) => e.removeAttribute("data-clicked-by-test"));
       target.setAttribute("data-clicked-by-test", "");
       return true;`,
      label,
      selector,
    );
    if (!marked) return undefined;
    await session.click("[data-clicked-by-test]");
    return true;
  });
}
