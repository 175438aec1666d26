import { describe, expect, it } from "vitest";
import { ownerOfNewOrganization } from "../host/support/organization";
import { waitFor } from "../host/support/processes";
import { clickText, goSignedIn, waitForPath, waitForText } from "../host/support/screen";
import type { HostSession } from "../host/support/webdriver";
import { oneTimeCode, timeLeftInStep } from "../support/one-time-code";
import { inWindow, newUser, service } from "./support/journey";
import { person } from "./support/people";
import { signInOnScreen } from "./support/account-screens";

const BACKSPACE = "\uE003";
const careful = person("Radia", "Perlman", "radia@two-factor.example");

const buttonLabels = (session: HostSession) =>
  session.execute<string[]>(`return [...document.querySelectorAll("button")].map((b) => b.textContent.trim())`);

/**
 * The code of the step `shift` away from now, taken early enough in the step
 * that the service still counts it as that step when the typed code arrives.
 */
async function codeWellInsideItsStep(key: string, shift: number): Promise<string> {
  await timeLeftInStep(5_000);
  return oneTimeCode(key, Date.now() + shift);
}

describe("two-factor sign-in", () => {
  it("is switched on in the settings with a code, then asked for at sign-in, where a wrong code is refused", async () => {
    const owner = await ownerOfNewOrganization(service, careful, "Spanning Trees");
    await inWindow("two-factor", newUser(), async (session) => {
      await goSignedIn(session, owner, "/account/settings");
      await clickText(session, "Security");
      await clickText(session, "Enable");
      const key = await waitFor(
        "the key to type",
        async () =>
          (await session.execute<string | null>(
            `return document.querySelector("[data-testid=two-factor-key]")?.textContent.trim() || null`,
          )) ?? undefined,
      );
      await clickText(session, "Continue");
      await waitForText(session, "Enter the six-digit code from your authenticator app.");
      // A code is taken once and only after an earlier step's: the set-up takes
      // the previous step's, leaving the current one for the sign-in.
      const setupCode = await codeWellInsideItsStep(key, -30_000);
      await session.type("[role=dialog] input", setupCode);
      await clickText(session, "Verify setup");
      await clickText(session, "Finish setup");
      await waitFor("the card to offer switching it off", async () =>
        (await buttonLabels(session)).includes("Disable") ? true : undefined,
      );

      // Switching two-factor sign-in on ends every other session: ask with the window's own.
      const token = await session.execute<string>(`return localStorage.getItem("token")`);
      const identity = await service.call<{ twoFactorEnabled: boolean }>("GET", "/account/info", undefined, {
        Authorization: `Bearer ${token}`,
      });
      expect(identity.twoFactorEnabled).toBe(true);

      // In the narrow window the user menu sits in the sidebar's drawer.
      await session.click("button[aria-label='Toggle sidebar']");
      await waitFor("the drawer's user menu", async () =>
        (await session.execute<boolean>(`return Boolean(document.querySelector("[data-testid=user-menu-trigger]"))`))
          ? true
          : undefined,
      );
      await session.click("[data-testid=user-menu-trigger]");
      await clickText(session, "Log out", "[role=menuitem]");
      await signInOnScreen(session, careful);
      await waitFor("the code step", async () =>
        (await session.execute<boolean>(`return Boolean(document.querySelector("#oneTimePassword"))`))
          ? true
          : undefined,
      );
      expect(
        await session.execute<boolean>(`return document.querySelector("#password")?.offsetParent ?? null`),
      ).toBeNull();

      const now = Date.now();
      const valid = [-60_000, -30_000, 0, 30_000, 60_000].map((shift) => oneTimeCode(key, now + shift));
      const wrong = ["000000", "111111", "222222"].find((code) => !valid.includes(code))!;
      await session.type("#oneTimePassword", wrong);
      await clickText(session, "Sign in");
      await waitForText(session, "Failed to login.");
      await waitForText(session, "The one-time password is incorrect.");
      expect(await session.execute<string>("return location.pathname")).toBe("/login");

      await session.type("#oneTimePassword", BACKSPACE.repeat(6) + (await codeWellInsideItsStep(key, 0)));
      await clickText(session, "Sign in");
      await waitForPath(session, "/projects");
      await waitForText(session, "You don't have any projects");
    });
  });
});
