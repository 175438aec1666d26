import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startXvfb, type VirtualDisplay } from "./support/xvfb";
import { waitFor } from "./support/processes";
import { automationHostBinary, freshUserEnvironment } from "./support/paths";
import { startHostSession, type HostSession } from "./support/webdriver";
import { startReferenceService, type ReferenceService } from "./support/service";
import { newProject, ownerOfNewOrganization, type SignedIn } from "./support/organization";
import { address, goSignedIn, projectCardTitles, waitForText } from "./support/screen";

// The project list and a project's screen in the real window (940 by 600, the
// narrow layout): every project reachable, creating one through the dialog,
// and the paged, searchable table of a project's budget requests.
let screen: VirtualDisplay;
let service: ReferenceService;
let owner: SignedIn;
beforeAll(async () => {
  screen = await startXvfb();
  service = await startReferenceService([]);
  owner = await ownerOfNewOrganization(
    service,
    { email: "grace@example.com", password: "Correct-horse-9!", firstName: "Grace", lastName: "Hopper" },
    "Compilers",
  );
});
afterAll(async () => {
  await service?.stop();
  await screen?.stop();
});

const ENTER = "\uE007";

const createProject = (title: string) => newProject(service, owner, title);


/** The titles of the request table's rows, in screen order. */
const rowTitles = (session: HostSession) =>
  session.execute<string[]>(
    `return [...document.querySelectorAll("section[aria-label='Budget requests'] tbody tr")]
       .map((row) => row.cells[2]?.textContent.trim() ?? "");`,
  );
const overflowsSideways = (session: HostSession) =>
  session.execute<boolean>("return document.documentElement.scrollWidth > window.innerWidth");

describe("projects in the real window", () => {
  it("lists every project, creates one through the dialog and pages through a project's requests", async () => {
    for (let index = 1; index <= 7; index++) await createProject(`Project ${index}`);
    const busy = await createProject("Busy project");
    for (let index = 1; index <= 25; index++) {
      const request = { title: `Request ${index}`, description: "<p>Twelve characters at least.</p>", amount: index };
      await service.call("POST", "/budget-requests", { ...request, projectId: busy }, owner.headers);
    }

    const session = await startHostSession(automationHostBinary, freshUserEnvironment(screen.display));
    try {
      await goSignedIn(session, owner, "/projects");

      // Five a page, newest first; the second page holds the rest.
      await waitFor("the first page of projects", async () =>
        (await projectCardTitles(session)).length === 5 ? true : undefined,
      );
      expect(await projectCardTitles(session)).toEqual(["Busy project", "Project 7", "Project 6", "Project 5", "Project 4"]);
      expect(await overflowsSideways(session)).toBe(false);
      await session.click("nav[aria-label=pagination] button[aria-label='Go to next page']");
      await waitFor("the second page of projects", async () =>
        (await projectCardTitles(session)).join() === "Project 3,Project 2,Project 1" ? true : undefined,
      );

      // A project made through the dialog, with a tag, lists first.
      await session.click("button[aria-label='Create project']");
      await session.type("#project-title", "Made in the window");
      await session.type("#project-description", "Typed into the real window's dialog.");
      await session.type("#project-tags", `runway${ENTER}`);
      await waitForText(session, "runway");
      // At 600 pixels the dialog scrolls within itself; its buttons stay in sight.
      await session.click("[role=dialog] button[type=submit]");
      await waitFor("the new project first", async () =>
        (await projectCardTitles(session))[0] === "Made in the window" ? true : undefined,
      );
      const stored = await service.call<{ data: { title: string; tags: string[] }[] }>(
        "GET",
        "/projects?pageIndex=1&pageSize=1",
        undefined,
        owner.headers,
      );
      expect(stored.data[0]).toMatchObject({ title: "Made in the window", tags: ["runway"] });

      // The busy project's screen: ten rows a page, the page kept in the address.
      await session.execute("location.assign(arguments[0])", `/projects/${busy}`);
      await waitForText(session, "Showing 0-10 of 25 budget requests");
      expect(await rowTitles(session)).toHaveLength(10);
      expect(await overflowsSideways(session)).toBe(false);
      await session.click("nav[aria-label=pagination] button[aria-label='Go to next page']");
      await waitForText(session, "Showing 10-20 of 25 budget requests");
      expect(await address(session)).toMatch(/current=2/);
      await session.execute("window.beforeReload = true; location.reload()");
      await waitFor("the reloaded page", async () =>
        (await session.execute<boolean>("return window.beforeReload === true")) ? undefined : true,
      );
      await waitForText(session, "Showing 10-20 of 25 budget requests");

      // Searching narrows the table to the matching requests.
      await session.type("input[placeholder='Search for budget requests...']", "Request 2");
      await waitFor("the narrowed table", async () => {
        const titles = await rowTitles(session);
        return titles.length > 0 && titles.every((title) => title.startsWith("Request 2")) ? titles : undefined;
      });
      expect((await rowTitles(session)).sort()).toEqual(
        ["Request 2", "Request 20", "Request 21", "Request 22", "Request 23", "Request 24", "Request 25"].sort(),
      );
    } finally {
      await session.end();
    }
  });
});
