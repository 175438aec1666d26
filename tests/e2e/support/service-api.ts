import { E2E_SERVICE_URL } from "./ports";
import { mailedLink as newestMailedLink, serviceClient } from "../../support/service-client";

// The reference service's API as the end-to-end tests use it to set up their
// cases: accounts, organizations, captcha tokens and the outbox.

export interface Account {
  email: string;
  password: string;
  firstName: string;
  lastName: string;
}

let counter = 0;
export function newAccount(label: string): Account {
  counter += 1;
  const stamp = `${Date.now().toString(36)}${counter}${Math.floor(Math.random() * 1e4)}`;
  return {
    email: `${label}-${stamp}@example.com`,
    password: "Correct-horse-9!",
    firstName: "Ada",
    lastName: "Lovelace",
  };
}

export const serviceCall = serviceClient(E2E_SERVICE_URL).call;

export async function captchaToken(): Promise<string> {
  return (await serviceCall<{ token: string }>("POST", "/captcha/token")).token;
}

export async function registerThroughApi(account: Account): Promise<void> {
  await serviceCall("POST", "/account/register", {
    ...account,
    acceptedTermsOfService: true,
    cfTurnstileToken: await captchaToken(),
  });
}

export async function signInThroughApi(account: Account, oneTimePassword: string | null = null): Promise<string> {
  const body = {
    email: account.email,
    password: account.password,
    oneTimePassword,
    cfTurnstileToken: await captchaToken(),
  };
  return (await serviceCall<{ accessToken: string }>("POST", "/account/login", body)).accessToken;
}

export const bearer = (token: string) => ({ Authorization: `Bearer ${token}` });

export async function createOrganization(token: string, name: string): Promise<string> {
  const created = await serviceCall<{ id: string }>(
    "POST",
    "/tenants",
    { name, cfTurnstileToken: await captchaToken() },
    bearer(token),
  );
  return created.id;
}

export async function organizations(token: string): Promise<{ id: string; name: string }[]> {
  return (
    await serviceCall<{ data: { id: string; name: string }[] }>(
      "GET",
      "/tenants?pageIndex=1&pageSize=10",
      undefined,
      bearer(token),
    )
  ).data;
}

export async function invite(token: string, tenantId: string, email: string): Promise<void> {
  await serviceCall("POST", "/invites", { emails: [email] }, { ...bearer(token), "X-TENANT-ID": tenantId });
}

/** The link of the newest message the service "sent" to the address. */
export const mailedLink = (to: string) => newestMailedLink(serviceClient(E2E_SERVICE_URL), to);
