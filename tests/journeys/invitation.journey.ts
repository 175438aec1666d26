import { describe, expect, it } from "vitest";
import { newProject, ownerOfNewOrganization } from "../host/support/organization";
import { waitFor } from "../host/support/processes";
import { clickText, goSignedIn, projectCardTitles, waitForPath, waitForText } from "../host/support/screen";
import { inWindow, newUser, service } from "./support/journey";
import { person } from "./support/people";
import { mailedLink } from "../support/service-client";
import { register, signInOnScreen } from "./support/account-screens";

const ENTER = "\uE007";
const owner = person("Margaret", "Hamilton", "margaret@invitation.example");
const invitee = person("Frances", "Allen", "frances@invitation.example");

describe("an invitation", () => {
  it("is sent by the owner, opened as a link by the invitee, who registers and sees only that organization", async () => {
    const signedInOwner = await ownerOfNewOrganization(service, owner, "Apollo Guidance");
    await newProject(service, signedInOwner, "Lunar module software");
    const stranger = await ownerOfNewOrganization(
      service,
      person("Grace", "Stranger", "grace@elsewhere.example"),
      "Elsewhere Inc",
    );
    await newProject(service, stranger, "Not for outsiders");

    await inWindow("invitation-owner", newUser(), async (session) => {
      await goSignedIn(session, signedInOwner, "/organization/settings");
      await clickText(session, "Members");
      await clickText(session, "Invite");
      await session.type("#invite-emails", `${invitee.email}${ENTER}`);
      await clickText(session, "Send invites");
      await waitForText(session, "Successfully created invite");
    });

    const link = await mailedLink(service, invitee.email);
    expect(link).toMatch(/^tamiro:\/\/register\/invite\//);
    await inWindow(
      "invitation-invitee",
      newUser(),
      async (session) => {
        await waitFor("the invitation's registration", async () =>
          (await session.execute<string>("return location.pathname")).startsWith("/register/invite/")
            ? true
            : undefined,
        );
        await waitFor("the invited address", async () =>
          (await session.execute<string>(`return document.querySelector("#email")?.value ?? ""`)) === invitee.email
            ? true
            : undefined,
        );
        expect(await session.execute<boolean>(`return document.querySelector("#email").readOnly`)).toBe(true);
        await register(session, invitee, false);
        await signInOnScreen(session, invitee);
        await waitForPath(session, "/projects");
        await waitFor("the organization's projects", async () =>
          (await projectCardTitles(session)).length > 0 ? true : undefined,
        );
        expect(await projectCardTitles(session)).toEqual(["Lunar module software"]);
        expect(await session.execute<string>("return document.body.textContent")).not.toContain("Not for outsiders");

        const token = await session.execute<string>(`return localStorage.getItem("token")`);
        const organizations = await service.call<{ data: { name: string }[] }>(
          "GET",
          "/tenants?pageIndex=1&pageSize=10",
          undefined,
          { Authorization: `Bearer ${token}` },
        );
        expect(organizations.data.map((o) => o.name)).toEqual(["Apollo Guidance"]);
      },
      [link],
    );
  });
});
