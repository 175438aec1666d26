import { describe, expect, it } from "vitest";
import { waitFor } from "../host/support/processes";
import { address, clickText, projectCardTitles, waitForPath, waitForText } from "../host/support/screen";
import type { HostSession } from "../host/support/webdriver";
import { inWindow, newUser, service } from "./support/journey";
import { person } from "./support/people";
import { register, signInOnScreen, submitOnceVerified } from "./support/account-screens";

const ENTER = "\uE007";
const newcomer = person("Katherine", "Johnson", "katherine@first-run.example");

/** The window's stored sign-in, as the headers of a call inside its organization. */
async function storedSignIn(session: HostSession): Promise<Record<string, string>> {
  const [token, tenantId] = await session.execute<[string, string]>(
    `return [localStorage.getItem("token"), localStorage.getItem("tenantId")]`,
  );
  return { Authorization: `Bearer ${token}`, "X-TENANT-ID": tenantId };
}

describe("a first run", () => {
  it("registers, signs in, names the organization, creates a project and finds it all again after a restart", async () => {
    const user = newUser();
    await inWindow("first-run", user, async (session) => {
      await waitForText(session, "Login");
      await clickText(session, "Get started", "a");
      await waitForPath(session, "/register");
      // The address changes before the lazily loaded screen replaces the last one.
      await waitForText(session, "Create administrator account");
      await register(session, newcomer, true);
      await signInOnScreen(session, newcomer);

      await waitForPath(session, "/onboarding");
      await waitForText(session, "Please complete the below onboarding.");
      await session.type("#organizationName", "Trajectories");
      await submitOnceVerified(session, "Next");
      await waitForText(session, "You don't have any projects");
      expect(await address(session)).toBe("/projects");

      await clickText(session, "Create project");
      await session.type("#project-title", "Orbital mechanics");
      await session.type("#project-description", "Re-entry windows for the capsule.");
      await session.type("#project-tags", `launch${ENTER}`);
      await session.type("#project-tags", `re-entry${ENTER}`);
      await waitForText(session, "re-entry");
      await session.click("[role=dialog] button[type=submit]");
      await waitFor("the new project's card", async () =>
        (await projectCardTitles(session)).includes("Orbital mechanics") ? true : undefined,
      );

      const headers = await storedSignIn(session);
      const organizations = await service.call<{ data: { name: string }[] }>(
        "GET",
        "/tenants?pageIndex=1&pageSize=10",
        undefined,
        headers,
      );
      expect(organizations.data.map((o) => o.name)).toEqual(["Trajectories"]);
      const projects = await service.call<{ data: { title: string; description: string; tags: string[] }[] }>(
        "GET",
        "/projects?pageIndex=1&pageSize=10",
        undefined,
        headers,
      );
      expect(projects.data).toEqual([
        expect.objectContaining({
          title: "Orbital mechanics",
          description: "Re-entry windows for the capsule.",
          // The most recently added tag first.
          tags: ["re-entry", "launch"],
        }),
      ]);
    });

    await inWindow("first-run-restarted", user, async (session) => {
      await waitFor("the project list after the restart", async () =>
        (await projectCardTitles(session)).includes("Orbital mechanics") ? true : undefined,
      );
      expect(await address(session)).toBe("/projects");
      expect(await projectCardTitles(session)).toEqual(["Orbital mechanics"]);
    });
  });
});
