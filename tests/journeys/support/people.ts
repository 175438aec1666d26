import type { SignedIn } from "../../host/support/organization";
import { mailedLink, type ServiceClient } from "../../support/service-client";

export interface Person {
  email: string;
  password: string;
  firstName: string;
  lastName: string;
}

export const person = (firstName: string, lastName: string, email: string): Person => ({
  email,
  password: "Correct-horse-9!",
  firstName,
  lastName,
});

const captcha = async (service: ServiceClient) =>
  (await service.call<{ token: string }>("POST", "/captcha/token")).token;

/** The owner invites `who`, who registers through the mailed link and signs in: a member of the owner's organization. */
export async function memberOf(service: ServiceClient, owner: SignedIn, who: Person): Promise<SignedIn> {
  await service.call("POST", "/invites", { emails: [who.email] }, owner.headers);
  const code = new URL(await mailedLink(service, who.email)).pathname.split("/").at(-1)!;
  await service.call("POST", `/account/register/invite/${encodeURIComponent(code)}`, {
    ...who,
    acceptedTermsOfService: true,
    cfTurnstileToken: await captcha(service),
  });
  const { accessToken } = await service.call<{ accessToken: string }>("POST", "/account/login", {
    email: who.email,
    password: who.password,
    oneTimePassword: null,
    cfTurnstileToken: await captcha(service),
  });
  const bearer = { Authorization: `Bearer ${accessToken}` };
  return { token: accessToken, tenantId: owner.tenantId, headers: { ...bearer, "X-TENANT-ID": owner.tenantId } };
}
