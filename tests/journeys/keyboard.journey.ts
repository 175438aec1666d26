import { Key } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { newProject, ownerOfNewOrganization } from "../host/support/organization";
import { waitFor } from "../host/support/processes";
import { waitForPath, waitForRequestRow, waitForText } from "../host/support/screen";
import type { HostSession } from "../host/support/webdriver";
import { inWindow, newUser, service } from "./support/journey";
import { person } from "./support/people";

interface FocusStop {
  name: string;
  /** Shows an outline, or a box-shadow ring with a spread, and is not transparent. */
  ring: boolean;
  /** Set when the element focused before this one still looks as it did with the focus. */
  ringStayedOn: string | null;
}

// Reads the focused element and how it looks once its transitions have run; the
// element focused before it is read again now that it has lost the focus, so a
// ring drawn at all times does not pass for a focus ring.
const READ_FOCUS = `
  const settled = (element) => Promise.race([
    Promise.all(element.getAnimations().map((animation) => animation.finished)).catch(() => undefined),
    new Promise((resolve) => setTimeout(resolve, 1000)),
  ]);
  const colourless = (colour) => colour === "transparent" || /^rgba\\(.*,\\s*0\\)$/.test(colour);
  const colourFunction = /[a-z-]+\\((?:[^()]|\\([^()]*\\))*\\)/g;
  const shadows = (value) => {
    const parts = [];
    let depth = 0, start = 0;
    for (let i = 0; i < value.length; i++) {
      if (value[i] === "(") depth++;
      else if (value[i] === ")") depth--;
      else if (value[i] === "," && depth === 0) { parts.push(value.slice(start, i)); start = i + 1; }
    }
    return [...parts, value.slice(start)].map((part) => part.trim());
  };
  const looks = (element) => {
    const style = getComputedStyle(element);
    const outline = style.outlineStyle !== "none" && parseFloat(style.outlineWidth) > 0 && !colourless(style.outlineColor);
    const ring = style.boxShadow !== "none" && shadows(style.boxShadow).some((shadow) => {
      const colour = shadow.match(colourFunction)?.[0] ?? "";
      const lengths = shadow.replace(colourFunction, "").trim().split(/\\s+/).map(parseFloat);
      return !colourless(colour) && !shadow.startsWith("inset") && lengths.length === 4 && lengths[3] > 0;
    });
    return {
      look: [style.outlineStyle, style.outlineWidth, style.outlineColor, style.boxShadow].join(" | "),
      ring: (outline || ring) && parseFloat(style.opacity) > 0,
    };
  };
  const element = document.activeElement;
  const focused = element && element !== document.body ? element : null;
  const name = !focused ? "(nothing)" :
    focused.getAttribute("aria-label") || (focused.id && "#" + focused.id) ||
    focused.textContent.trim().replace(/\\s+/g, " ").slice(0, 40) || focused.tagName.toLowerCase();
  const last = window.__lastFocusStop;
  if (focused) await settled(focused);
  if (last?.element.isConnected) await settled(last.element);
  const ringStayedOn = last && last.element !== focused && last.element.isConnected && last.ring &&
    looks(last.element).look === last.look ? last.name : null;
  const now = focused ? looks(focused) : { look: "", ring: false };
  window.__lastFocusStop = focused ? { element: focused, name, ...now } : undefined;
  return { name, ring: now.ring, ringStayedOn };
`;

/** Whether the focused element matches `selector` and, when given, reads `text`. */
const focusMatches = (session: HostSession, selector: string, text?: string) =>
  session.execute<boolean>(
    `const focused = document.activeElement;
     return Boolean(focused?.matches(arguments[0]) && (arguments[1] === null || focused.textContent.trim() === arguments[1]));`,
    selector,
    text ?? null,
  );

const waitForFocus = (session: HostSession, selector: string) =>
  waitFor(`the focus on ${selector}`, async () => ((await focusMatches(session, selector)) ? true : undefined), 5_000);

/**
 * Presses Tab (Shift+Tab with `back`) until the focus reaches `selector`,
 * expecting every element passed on the way to show a focus ring.
 */
async function tabTo(
  session: HostSession,
  selector: string,
  { back = false, most = 30, text }: { back?: boolean; most?: number; text?: string } = {},
): Promise<void> {
  const stops: FocusStop[] = [];
  for (;;) {
    if (back) await session.chord([Key.SHIFT], Key.TAB);
    else await session.keys(Key.TAB);
    const stop = await session.execute<FocusStop>(READ_FOCUS);
    stops.push(stop);
    const trail = stops.map((s) => `${s.name}${s.ring ? "" : " (no ring)"}`).join(" → ");
    expect(stop.ring, `no visible focus ring on "${stop.name}": ${trail}`).toBe(true);
    expect(stop.ringStayedOn, `the ring stays on "${stop.ringStayedOn}" after the focus left it`).toBeNull();
    if (await focusMatches(session, selector, text)) return;
    if (stops.length >= most) throw new Error(`${selector} not reached by ${back ? "Shift+" : ""}Tab: ${trail}`);
  }
}

/** Presses Escape with something open; expects it closed and the focus back on `opener`. */
async function escapeBackTo(session: HostSession, open: string, opener: string): Promise<void> {
  expect(await session.execute<boolean>("return Boolean(document.querySelector(arguments[0]))", open)).toBe(true);
  await session.keys(Key.ESCAPE);
  await waitFor(`${open} to close`, async () =>
    (await session.execute<boolean>("return !document.querySelector(arguments[0])", open)) ? true : undefined,
  );
  await waitForFocus(session, opener).catch(async () => {
    throw new Error(`Escape left the focus on ${(await session.execute<FocusStop>(READ_FOCUS)).name}, not ${opener}`);
  });
  expect((await session.execute<FocusStop>(READ_FOCUS)).ring, `no focus ring on ${opener} after Escape`).toBe(true);
}

/** F8 puts the focus in the notifications region. */
async function f8ReachesNotifications(session: HostSession): Promise<void> {
  await session.keys(Key.F8);
  await waitForFocus(session, "[aria-label^='Notifications'], [aria-label^='Notifications'] *");
}

const MENU = "[role=menu]";
const DIALOG = "[role=dialog]";

describe("the keyboard alone", () => {
  it("signs in, files a formatted budget request and approves it, every focus visible", async () => {
    const grace = person("Grace", "Hopper", "grace@keyboard.example");
    const owner = await ownerOfNewOrganization(service, grace, "Compilers");
    await newProject(service, owner, "Nanoseconds");

    await inWindow("keyboard", newUser(), async (session) => {
      await waitForPath(session, "/login");
      // The client runs (the start page drew the form before it) once the captcha has answered;
      // no notification has been shown yet.
      await waitForText(session, "Verified locally");
      await f8ReachesNotifications(session);

      await tabTo(session, "#email");
      await session.keys(grace.email);
      await tabTo(session, "#password");
      await session.keys(grace.password);
      await waitForText(session, "Verified locally");
      await session.keys(Key.ENTER);
      await waitForPath(session, "/projects");
      await waitForText(session, "Nanoseconds");

      // The window is narrower than 1024 pixels: the sidebar is a drawer.
      const drawerButton = "button[aria-label='Toggle sidebar']";
      await tabTo(session, drawerButton);
      await session.keys(Key.ENTER);
      await waitForFocus(session, `${DIALOG} *`);
      await tabTo(session, "[data-testid=user-menu-trigger]");
      await session.keys(Key.ENTER);
      await waitForFocus(session, `${MENU} [role=menuitem]`);
      await escapeBackTo(session, MENU, "[data-testid=user-menu-trigger]");
      await escapeBackTo(session, DIALOG, drawerButton);

      await tabTo(session, "[data-testid=project-card] a");
      await session.keys(Key.ENTER);
      await waitForText(session, "Showing 0-0 of 0 budget requests");

      const create = "button[aria-label='Create budget request']";
      await tabTo(session, create);
      await session.keys(Key.ENTER);
      await waitForFocus(session, `${DIALOG} .rich-text-content`);
      await escapeBackTo(session, DIALOG, create);
      await session.keys(Key.ENTER);
      await waitForFocus(session, `${DIALOG} .rich-text-content`);

      await tabTo(session, "#budget-request-title", { back: true });
      await session.keys("Moth");

      // The toolbar: each control a tab stop of its own, between the title and the text.
      await tabTo(session, "button[aria-label='Text styles']");
      await session.keys(Key.ENTER);
      await waitForFocus(session, `${MENU} [role=menuitem]`);
      await escapeBackTo(session, MENU, "button[aria-label='Text styles']");

      const editor = `${DIALOG} .rich-text-content`;
      await tabTo(session, "button[aria-label='Bold']");
      await session.keys(Key.ENTER);
      await waitForFocus(session, editor);
      await session.keys("Moth");
      await session.chord([Key.CONTROL], "b");
      await session.keys(" in a ");
      await tabTo(session, "button[aria-label='Italic']", { back: true });
      await session.keys(Key.SPACE);
      await waitForFocus(session, editor);
      await session.keys("relay");
      await session.chord([Key.CONTROL], "i");
      await session.keys(". ");

      const link = "button[aria-label='Insert link']";
      await tabTo(session, link, { back: true });
      await session.keys(Key.ENTER);
      await waitForFocus(session, `${DIALOG} input[type=url]`);
      await escapeBackTo(session, "input[placeholder='Enter URL']", link);
      await session.keys(Key.ENTER);
      await waitForFocus(session, `${DIALOG} input[type=url]`);
      await session.keys("https://log.example");
      await tabTo(session, "input[placeholder='Enter display text']");
      await session.keys("log");
      await tabTo(session, "button[role=switch]");
      await tabTo(session, "button[type=submit]", { text: "Save" });
      await session.keys(Key.ENTER);
      await waitForFocus(session, editor);

      await tabTo(session, "#budget-request-amount");
      await session.chord([Key.CONTROL], "a");
      await session.keys("2500");
      await session.keys(Key.ENTER);
      await waitForRequestRow(session, "Moth");
      await waitForText(session, "Successfully created");
      await f8ReachesNotifications(session);

      await tabTo(session, "section[aria-label='Budget requests'] tbody tr");
      await session.keys(Key.ENTER);
      await waitForText(session, "Amount requested");
      await tabTo(session, "button[aria-label='Budget request actions']");
      await session.keys(Key.ENTER);
      await waitForFocus(session, `${MENU} [role=menuitem]`);
      await escapeBackTo(session, MENU, "button[aria-label='Budget request actions']");
      await tabTo(session, "button", { back: true, text: "Approve" });
      await session.keys(Key.ENTER);
      await waitForText(session, "Successfully approved");
      await f8ReachesNotifications(session);
    });

    const requests = await service.call<{
      data: { title: string; description: string; amount: number; status: string }[];
    }>("GET", "/budget-requests?pageIndex=1&pageSize=10", undefined, owner.headers);
    expect(requests.data).toHaveLength(1);
    const [filed] = requests.data;
    expect(filed).toMatchObject({ title: "Moth", amount: 2500, status: "approved" });
    expect(filed!.description).toMatch(
      /<strong>Moth<\/strong> in a <em>relay<\/em>\. <a [^>]*href="https:\/\/log\.example"[^>]*>log<\/a>/,
    );
    // Typed key by key through the driver, the dialog's editor makes this the longest journey.
  }, 240_000);
});
