import { useCallback } from "react";
import { useQueryClient, type Query } from "@tanstack/react-query";
import { useNavigate } from "react-router";
import { SignInStore } from "@/core/sign-in-store";

/**
 * Reads that belong to one organization: every record read but the caller's
 * list of organizations, and every permission answer.
 */
export function isOrganizationRead({ queryKey }: Pick<Query, "queryKey">): boolean {
  const [scope, resource] = queryKey;
  return scope === "access" || (scope === "data" && resource !== "tenants");
}

/**
 * Makes another organization the current one (or none, so that the organization
 * guard picks the first listed) and goes to `landing`. The cached reads of the
 * previous organization are dropped: its records must never show under the next.
 */
export function useChangeOrganization() {
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  return useCallback(
    (tenantId: string | null, landing: string) => {
      try {
        if (tenantId === null) SignInStore.forgetTenantId();
        else SignInStore.setTenantId(tenantId);
      } catch (error) {
        console.error("Could not store the current organization", error);
        return;
      }
      // Removed rather than re-read: the screen being left must not ask again under the next organization.
      queryClient.removeQueries({ predicate: isOrganizationRead });
      navigate(landing);
    },
    [queryClient, navigate],
  );
}
