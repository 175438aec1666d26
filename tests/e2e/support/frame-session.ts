import type { BrowserContext } from "playwright-core";
import { E2E_SERVICE_URL } from "./ports";

// Accounts and organizations made through the reference service's API, for
// tests that start the client already signed in.
export interface Account {
  email: string;
  password: string;
  firstName: string;
  lastName: string;
}

let counter = 0;
export function newAccount(firstName: string, lastName: string): Account {
  counter += 1;
  const stamp = `${Date.now()}-${counter}-${Math.floor(Math.random() * 1e6)}`;
  return { email: `${firstName.toLowerCase()}-${stamp}@example.com`, password: "Correct-horse-9!", firstName, lastName };
}

async function captchaToken(): Promise<string> {
  const answer = await fetch(`${E2E_SERVICE_URL}/captcha/token`, { method: "POST" });
  return ((await answer.json()) as { token: string }).token;
}

async function call<T>(method: string, path: string, body: unknown, headers: Record<string, string> = {}): Promise<T> {
  const answer = await fetch(`${E2E_SERVICE_URL}${path}`, {
    method,
    headers: { "Content-Type": "application/json", ...headers },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await answer.text();
  if (!answer.ok) throw new Error(`${method} ${path} answered ${answer.status}: ${text}`);
  return (text ? JSON.parse(text) : {}) as T;
}

/** Registers the account (through an invitation when a code is given) and signs in; yields the access token. */
export async function registerAndSignIn(account: Account, inviteCode?: string): Promise<string> {
  const path = inviteCode ? `/account/register/invite/${encodeURIComponent(inviteCode)}` : "/account/register";
  await call("POST", path, { ...account, acceptedTermsOfService: true, cfTurnstileToken: await captchaToken() });
  const { accessToken } = await call<{ accessToken: string }>("POST", "/account/login", {
    email: account.email,
    password: account.password,
    oneTimePassword: null,
    cfTurnstileToken: await captchaToken(),
  });
  return accessToken;
}

export async function createOrganization(token: string, name: string): Promise<string> {
  const tenant = await call<{ id: string | number }>(
    "POST",
    "/tenants",
    { name, cfTurnstileToken: await captchaToken() },
    { Authorization: `Bearer ${token}` },
  );
  return String(tenant.id);
}

/** Invites the address into the organization and yields the invitation code from the service's outbox. */
export async function invite(token: string, tenantId: string, email: string): Promise<string> {
  await call("POST", "/invites", { emails: [email] }, { Authorization: `Bearer ${token}`, "X-TENANT-ID": tenantId });
  const outbox = await call<{ data: { link: string }[] }>("GET", `/dev/outbox?to=${encodeURIComponent(email)}`, undefined);
  const code = outbox.data.at(-1)?.link.match(/register\/invite\/([^?]+)/)?.[1];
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
