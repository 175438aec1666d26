import type { Browser, BrowserContext, Page, Request } from "playwright-core";
import { E2E_SERVICE_URL, E2E_WEB_URL } from "./ports";
import {
  type Account,
  invite as sendInvitation,
  mailedLink,
  newAccount as newAccountNamed,
  captchaToken,
  serviceCall,
} from "./service-api";

// Accounts for tests that start the client already signed in.

export function newAccount(firstName: string, lastName: string): Account {
  return { ...newAccountNamed(firstName.toLowerCase()), firstName, lastName };
}

/** Registers the account (through an invitation when a code is given) and signs in; yields the access token. */
export async function registerAndSignIn(account: Account, inviteCode?: string): Promise<string> {
  const path = inviteCode ? `/account/register/invite/${encodeURIComponent(inviteCode)}` : "/account/register";
  await serviceCall("POST", path, { ...account, acceptedTermsOfService: true, cfTurnstileToken: await captchaToken() });
  const { accessToken } = await serviceCall<{ accessToken: string }>("POST", "/account/login", {
    email: account.email,
    password: account.password,
    oneTimePassword: null,
    cfTurnstileToken: await captchaToken(),
  });
  return accessToken;
}

/** Invites the address into the organization and yields the invitation code from the service's outbox. */
export async function invite(token: string, tenantId: string, email: string): Promise<string> {
  await sendInvitation(token, tenantId, email);
  const code = (await mailedLink(email)).match(/register\/invite\/([^?]+)/)?.[1];
  if (!code) throw new Error(`No invitation reached ${email}`);
  return decodeURIComponent(code);
}

/** Puts the sign-in state into the page's storage before the client starts, once per context. */
export async function storeSignIn(context: BrowserContext, entries: Record<string, string>): Promise<void> {
  await context.addInitScript((values) => {
    if (sessionStorage.getItem("e2e-seeded")) return;
    sessionStorage.setItem("e2e-seeded", "yes");
    for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
  }, entries);
}

/**
 * Opens `path` signed in as `who` in a fresh light-themed context, once the
 * page shows its heading. `sent` collects every request to the service.
 */
export async function openSignedIn(
  browser: Browser,
  path: string,
  who: { token: string; tenantId: string },
  options: Parameters<Browser["newContext"]>[0] = {},
): Promise<{ context: BrowserContext; page: Page; sent: Request[] }> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, ...options });
  await storeSignIn(context, { token: who.token, tenantId: who.tenantId, "app-theme": "light" });
  const page = await context.newPage();
  const sent: Request[] = [];
  page.on("request", (request) => {
    if (request.url().startsWith(E2E_SERVICE_URL)) sent.push(request);
  });
  await page.goto(`${E2E_WEB_URL}${path}`);
  await page.getByRole("heading", { level: 1 }).first().waitFor();
  return { context, page, sent };
}
