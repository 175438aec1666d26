import { ApiClient } from "./api-client";
import { bodyField } from "./http-error";
import { ServiceBaseUrl } from "./settings";
import { bearerToken, SignInStore } from "./sign-in-store";

/** The membership answer of GET /members/me, as far as the client reads it. */
export interface CurrentMember {
  isOwner: boolean;
  permissions: string[];
}

/** A resource name in the singular, ":" and an action, such as "budget-request:approve". */
export type PermissionKey = `${string}:${string}`;

export interface CanParams {
  resource: string;
  action: string;
  /** Passed along by the frame; it does not influence the answer. */
  params?: Record<string, unknown>;
}

export interface AccessControlProviderShape {
  can(params: CanParams): Promise<{ can: boolean }>;
}

/** Asks the service for the member's permissions on every question; any failure means not allowed. */
export const AccessControlProvider: AccessControlProviderShape = {
  async can({ resource, action }) {
    try {
      const headers: Record<string, string> = { Authorization: bearerToken() };
      const tenantId = SignInStore.getTenantId();
      if (tenantId) headers["X-TENANT-ID"] = tenantId;
      const { data } = await ApiClient.get(`${ServiceBaseUrl}/members/me`, { headers });
      if (bodyField(data, "isOwner") === true) return { can: true };
      const permissions = bodyField(data, "permissions");
      if (!Array.isArray(permissions)) throw new Error("The membership answer has no permissions");
      const key: PermissionKey = `${resource}:${action}`;
      return { can: permissions.includes(key) };
    } catch (error) {
      console.error(`Could not check the permission ${resource}:${action}`, error);
      return { can: false };
    }
  },
};
