import { describe, expect, it } from "vitest";
import { newProject, ownerOfNewOrganization } from "../host/support/organization";
import { waitFor } from "../host/support/processes";
import { clickText, goSignedIn, waitForPath, waitForText } from "../host/support/screen";
import type { HostSession } from "../host/support/webdriver";
import { inWindow, newUser, service } from "./support/journey";
import { person } from "./support/people";

const ESCAPE = "\uE00C";

/**
 * The elements matching `selector` that a user could not press where they are:
 * outside the window, under something else, or still moving. `reveal` is first scrolled
 * into view, as a user scrolls a dialog to reach it.
 */
const outOfReach = (session: HostSession, selector: string, reveal?: string) =>
  session.execute<string[]>(
    `const [selector, reveal] = arguments;
     if (reveal) document.querySelector(reveal)?.scrollIntoView({ block: "nearest" });
     const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
     await frame();
     const elements = [...document.querySelectorAll(selector)];
     if (elements.length === 0) return ["nothing matches " + selector];
     const before = elements.map((element) => JSON.stringify(element.getBoundingClientRect()));
     await frame();
     await frame();
     return elements.filter((element, index) => {
       const box = element.getBoundingClientRect();
       // Still sliding in or out: a click now would land where it no longer is.
       if (JSON.stringify(box) !== before[index]) return true;
       const inside = box.width > 0 && box.height > 0 && box.left >= 0 && box.top >= 0 &&
         box.right <= innerWidth && box.bottom <= innerHeight;
       const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
       return !inside || !(hit === element || element.contains(hit));
     }).map((element) => element.getAttribute("aria-label") || element.textContent.trim() || element.tagName);`,
    selector,
    reveal,
  );

/** Waits until every element matching `selector` is within a user's reach. */
async function expectInReach(session: HostSession, selector: string, reveal?: string): Promise<void> {
  let missed: string[] = [];
  await waitFor(
    `${selector} within reach`,
    async () => {
      missed = await outOfReach(session, selector, reveal);
      return missed.length === 0 ? true : undefined;
    },
    5_000,
  ).catch(() => {
    throw new Error(`out of reach at ${selector}: ${missed.join(", ")}`);
  });
}

const sidebarState = (session: HostSession) =>
  session.execute<string | null>(
    `return document.querySelector("[data-slot=sidebar][data-state]")?.dataset.state ?? null`,
  );

async function checkScreens(session: HostSession, projectId: string): Promise<void> {
  await session.execute("location.assign(arguments[0])", `/projects/${projectId}`);
  await waitForText(session, "Showing 0-0 of 0 budget requests");

  // The sidebar: a drawer in a narrow window, a column that folds to icons in a wide one.
  const toggle = "button[aria-label='Toggle sidebar']";
  await expectInReach(session, `${toggle}, [data-testid=user-menu-trigger]`);
  if (await session.execute<boolean>("return innerWidth < 1024")) {
    await session.click(toggle);
    await expectInReach(session, "[data-mobile=true] [data-sidebar=menu-button]");
  } else {
    await expectInReach(session, "[data-sidebar=menu-button]");
    await session.click(toggle);
    await waitFor("the sidebar to fold", async () =>
      (await sidebarState(session)) === "collapsed" ? true : undefined,
    );
    await expectInReach(session, `${toggle}, [data-sidebar=menu-button]`);
    await session.click(toggle);
    await waitFor("the sidebar to unfold", async () =>
      (await sidebarState(session)) === "expanded" ? true : undefined,
    );
  }
  await clickText(session, "Projects", "[data-sidebar=menu-button]");
  await waitForPath(session, "/projects");
  // The drawer stays open after the choice; its own header button closes it.
  if (await session.execute<boolean>(`return Boolean(document.querySelector("[data-mobile=true]"))`)) {
    await session.click(`[data-mobile=true] ${toggle}`);
    await waitFor("the drawer to close", async () =>
      (await session.execute<boolean>(`return !document.querySelector("[data-mobile=true]")`)) ? true : undefined,
    );
  }

  // The project dialog: every field and its buttons within reach.
  await clickText(session, "Create project");
  await waitFor("the project dialog", async () =>
    (await session.execute<boolean>(`return Boolean(document.querySelector("#project-title"))`)) ? true : undefined,
  );
  for (const part of ["#project-title", "#project-description", "#project-tags", "[role=dialog] button[type=submit]"]) {
    await expectInReach(session, part, part);
  }
  await session.type("#project-title", ESCAPE);

  // The request dialog: the whole editor toolbar in reach at once, and the dialog's buttons.
  await clickText(session, "View details", "a");
  await waitForText(session, "Showing 0-0 of 0 budget requests");
  await session.click("button[aria-label='Create budget request']");
  await waitFor("the description editor", async () =>
    (await session.execute<boolean>(`return Boolean(document.querySelector(".rich-text-content"))`)) ? true : undefined,
  );
  await expectInReach(session, "[role=dialog] [aria-label=Formatting] button", "[role=dialog] [aria-label=Formatting]");
  await expectInReach(session, "[role=dialog] button[type=submit]", "[role=dialog] button[type=submit]");
  expect(await session.execute<boolean>("return document.documentElement.scrollWidth > innerWidth")).toBe(false);
  await session.type("#budget-request-title", ESCAPE);
  await waitFor("the dialog to close", async () =>
    (await session.execute<boolean>(`return !document.querySelector("[role=dialog]")`)) ? true : undefined,
  );
  expect(await session.execute<string>("return location.pathname")).toBe(`/projects/${projectId}`);
}

describe("narrow and wide windows", () => {
  it("keep the sidebar, the dialogs and the editor's toolbar usable", async () => {
    const owner = await ownerOfNewOrganization(
      service,
      person("Evelyn", "Berezin", "evelyn@window-sizes.example"),
      "Word Processing",
    );
    const projectId = await newProject(service, owner, "Secretary");
    await inWindow("window-sizes", newUser(), async (session) => {
      await goSignedIn(session, owner, "/projects");
      await waitForText(session, "Secretary");
      expect(await session.execute<number[]>("return [innerWidth, innerHeight]")).toEqual([940, 600]);
      await checkScreens(session, projectId);

      await session.resize(1280, 800);
      await waitFor("the wide window", async () =>
        (await session.execute<number>("return innerWidth")) === 1280 ? true : undefined,
      );
      await checkScreens(session, projectId);
    });
  });
});
