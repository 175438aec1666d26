import { waitFor } from "./processes";
import type { SignedIn } from "./organization";
import type { HostSession } from "./webdriver";

/** The text the window shows. */
export const bodyText = (session: HostSession) => session.execute<string>("return document.body.innerText");

export const waitForText = (session: HostSession, what: string) =>
  waitFor(`"${what}" on the screen`, async () => ((await bodyText(session)).includes(what) ? true : undefined));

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
