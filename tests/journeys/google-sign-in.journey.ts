import { describe, expect, it } from "vitest";
import { waitFor } from "../host/support/processes";
import { installRecordingHandler } from "../host/support/recording-handler";
import { launchAgain } from "../host/support/launch";
import { clickText, waitForPath, waitForText } from "../host/support/screen";
import { inWindow, newUser, service } from "./support/journey";

/** Signs in on the service's Google stand-in page as a user would in the browser; answers where it sends the browser. */
async function signInOnGooglePage(page: string, email: string): Promise<string> {
  const form = await (await fetch(page)).text();
  const state = /name="state" value="([^"]+)"/.exec(form)?.[1];
  if (!state) throw new Error(`no sign-in form at ${page}:\n${form}`);
  const answer = await fetch(new URL("/account/login/google/authorize", page), {
    method: "POST",
    headers: { "Content-Type": "application/x-www-form-urlencoded" },
    body: new URLSearchParams({ state, email, firstName: "Hedy", lastName: "Lamarr" }).toString(),
    redirect: "manual",
  });
  expect(answer.status).toBe(302);
  return answer.headers.get("location")!;
}

describe("Google sign-in the desktop way", () => {
  it("opens the browser, and the link the browser hands back signs the running window in", async () => {
    const user = newUser();
    const browser = installRecordingHandler(user);
    await inWindow("google-sign-in", user, async (session) => {
      await waitForText(session, "Login");
      await clickText(session, "Google");
      const opened = await waitFor("the browser to be asked", async () => browser.opened()[0]);
      expect(opened.startsWith(`${service.url}/account/login/google/authorize?state=`)).toBe(true);
      // The window waits on the sign-in screen meanwhile.
      await waitForPath(session, "/login");

      const callback = await signInOnGooglePage(opened, "hedy@google-sign-in.example");
      expect(callback).toMatch(/^tamiro:\/\/login-callback\?token=/);
      const handedOver = await launchAgain(user, [callback]);
      expect(handedOver.status).toBe(0);

      // A new account has no organization yet: the window asks for one.
      await waitForPath(session, "/onboarding");
      await waitForText(session, "Please complete the below onboarding.");
      const token = await session.execute<string>(`return localStorage.getItem("token")`);
      const identity = await service.call<{ email: string; firstName: string }>("GET", "/account/info", undefined, {
        Authorization: `Bearer ${token}`,
      });
      expect(identity).toMatchObject({ email: "hedy@google-sign-in.example", firstName: "Hedy" });
      expect(browser.opened()).toHaveLength(1);
    });
  });
});
