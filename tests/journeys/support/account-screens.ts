import { clickText, waitForPath, waitForText } from "../../host/support/screen";
import type { HostSession } from "../../host/support/webdriver";
import type { Person } from "./people";

/** Presses the form's button once the captcha stand-in has answered. */
export async function submitOnceVerified(session: HostSession, label: string): Promise<void> {
  await waitForText(session, "Verified locally");
  await clickText(session, label);
}

/** Signs in with e-mail and password on the sign-in screen, once it has replaced the last screen. */
export async function signInOnScreen(session: HostSession, who: Person): Promise<void> {
  await waitForPath(session, "/login");
  await waitForText(session, "Forgot your password?");
  await session.type("#email", who.email);
  await session.type("#password", who.password);
  await submitOnceVerified(session, "Sign in");
}

/** Fills the registration form's remaining fields and sends it. */
export async function register(session: HostSession, who: Person, withEmail: boolean): Promise<void> {
  if (withEmail) await session.type("#email", who.email);
  await session.type("#firstName", who.firstName);
  await session.type("#lastName", who.lastName);
  await session.type("#password", who.password);
  await session.click("#acceptedTermsOfService");
  await submitOnceVerified(session, "Create an account");
}
