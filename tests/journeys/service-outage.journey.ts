import { describe, expect, inject, it } from "vitest";
import { newProject, ownerOfNewOrganization } from "../host/support/organization";
import { waitFor } from "../host/support/processes";
import { address, bodyText, goSignedIn, projectCardTitles, waitForElement } from "../host/support/screen";
import type { HostSession } from "../host/support/webdriver";
import { inWindow, newUser, service } from "./support/journey";
import { person } from "./support/people";

const BANNER = "[data-slot='service-banner']";

/** Takes the run's service away or brings it back (its data stays). */
async function serviceControl(action: "stop" | "start"): Promise<void> {
  const answer = await fetch(`${inject("serviceControlUrl")}/service/${action}`, { method: "POST" });
  if (!answer.ok) throw new Error(`/service/${action} answered ${answer.status}: ${await answer.text()}`);
}

const storedSignIn = (session: HostSession) =>
  session.execute<[string | null, string | null]>(
    `return [localStorage.getItem("token"), localStorage.getItem("tenantId")]`,
  );

const listShows = (session: HostSession, title: string) =>
  waitFor(
    `"${title}" on the project list`,
    async () => ((await projectCardTitles(session)).includes(title) ? true : undefined),
    30_000,
  ).catch(async (error: Error) => {
    throw new Error(`${error.message}; the window shows:\n${await bodyText(session)}`);
  });

describe("a start while the service is away", () => {
  it("opens signed in with the banner and fills the project list by itself once the service answers", async () => {
    const owner = await ownerOfNewOrganization(
      service,
      person("Grace", "Hopper", "grace@service-outage.example"),
      "Harvard Computation",
    );
    await newProject(service, owner, "Mark I");
    const user = newUser();
    await inWindow("service-outage-signed-in", user, async (session) => {
      await goSignedIn(session, owner, "/projects");
      await listShows(session, "Mark I");
    });

    await serviceControl("stop");
    try {
      await inWindow("service-outage-restarted", user, async (session) => {
        await waitForElement(session, BANNER, 20_000);
        // The signed-in frame: in a window this narrow its sidebar is a drawer behind the header's button.
        await waitForElement(session, "[data-slot='page-header'] button[aria-label='Toggle sidebar']");
        expect(await bodyText(session)).toContain("Can't reach the Tamiro service. Retrying…");
        expect(await address(session)).toBe("/projects");
        expect(await projectCardTitles(session)).toEqual([]);
        expect(await storedSignIn(session)).toEqual([owner.token, owner.tenantId]);

        await serviceControl("start");
        await listShows(session, "Mark I");
        await waitFor("the banner to go", async () =>
          (await session.execute<boolean>("return !document.querySelector(arguments[0])", BANNER)) ? true : undefined,
        );
        expect(await address(session)).toBe("/projects");
        expect(await storedSignIn(session)).toEqual([owner.token, owner.tenantId]);
      });
    } finally {
      await serviceControl("start");
    }
  });
});
