import type { ServiceClient } from "../../support/service-client";

export interface SignedIn {
  token: string;
  tenantId: string;
  /** The headers of a call made by this account inside its organization. */
  headers: Record<string, string>;
}

/** Registers an account through the service's API, signs it in and gives it an organization. */
export async function ownerOfNewOrganization(
  service: ServiceClient,
  account: { email: string; password: string; firstName: string; lastName: string },
  organizationName: string,
): Promise<SignedIn> {
  const captcha = async () => (await service.call<{ token: string }>("POST", "/captcha/token")).token;
  await service.call("POST", "/account/register", {
    ...account,
    acceptedTermsOfService: true,
    cfTurnstileToken: await captcha(),
  });
  const { accessToken } = await service.call<{ accessToken: string }>("POST", "/account/login", {
    email: account.email,
    password: account.password,
    oneTimePassword: null,
    cfTurnstileToken: await captcha(),
  });
  const bearer = { Authorization: `Bearer ${accessToken}` };
  const { id } = await service.call<{ id: string }>(
    "POST",
    "/tenants",
    { name: organizationName, cfTurnstileToken: await captcha() },
    bearer,
  );
  return { token: accessToken, tenantId: id, headers: { ...bearer, "X-TENANT-ID": id } };
}

/** A project of the account's organization, made through the service's API; answers its id. */
export async function newProject(service: ServiceClient, who: SignedIn, title: string): Promise<string> {
  const body = { title, description: `A project called ${title}.`, icon: title, tags: [] };
  return (await service.call<{ id: string }>("POST", "/projects", body, who.headers)).id;
}
