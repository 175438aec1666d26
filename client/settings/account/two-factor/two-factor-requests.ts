import { TenantClient } from "@/core/api-client";
import { ServiceBaseUrl } from "@/core/settings";
import { bearerToken } from "@/core/sign-in-store";
import type { TwoFactorSetup } from "./two-factor-card";

const authorization = () => ({ headers: { Authorization: bearerToken() } });

/** A new secret, its QR image and the recovery sentence; it replaces any earlier set-up. */
export async function fetchTwoFactorSetup(): Promise<TwoFactorSetup> {
  return (await TenantClient.get<TwoFactorSetup>(`${ServiceBaseUrl}/account/2fa/setup`, authorization())).data;
}

/** Switches two-factor sign-in on with a code of the set-up's secret. */
export async function verifyTwoFactorSetup(oneTimePassword: string): Promise<void> {
  await TenantClient.post(`${ServiceBaseUrl}/account/2fa/setup`, { oneTimePassword }, authorization());
}

export async function disableTwoFactor(oneTimePassword: string): Promise<void> {
  await TenantClient.delete(`${ServiceBaseUrl}/account/2fa`, { ...authorization(), data: { oneTimePassword } });
}
