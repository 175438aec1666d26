import { useRef, type ReactNode } from "react";
import { Navigate, Outlet, useLocation } from "react-router";
import type { BaseRecord } from "@/core/data-provider-types";
import { SignInStore } from "@/core/sign-in-store";
import { useList } from "@/core/data/use-list";
import { FIRST_ORGANIZATIONS, FIRST_ORGANIZATIONS_KEY, useStartRead } from "@/app/start-page/first-reads";
import { useServiceReachability } from "@/core/connection/reachability";
import { SignedInSkeleton } from "@/app/layout/SignedInSkeleton";

export const ONBOARDING_PATH = "/onboarding";

function rememberFirstOrganization(first: BaseRecord | undefined): void {
  // An id already stored stays, even when the list does not hold it.
  if (SignInStore.getTenantId() || first?.id === undefined) return;
  try {
    SignInStore.setTenantId(String(first.id));
  } catch (error) {
    console.error("Could not store the current organization", error);
  }
}

/**
 * Keeps users without an organization on onboarding and makes the first listed
 * organization the current one before any page below starts its requests.
 */
export function OrganizationGuard({ onboarding }: { onboarding: ReactNode }) {
  const { pathname } = useLocation();
  const { reachable } = useServiceReachability();
  const showingPages = useRef(false);
  // The start's own read, asked before this guard was there, counts as this mount's.
  const fromStart = useStartRead(FIRST_ORGANIZATIONS_KEY);
  const { data, isError, failureCount, isFetchedAfterMount, dataUpdatedAt } = useList({
    ...FIRST_ORGANIZATIONS,
    refetchOnMount: !fromStart,
  });
  const startAnswer = fromStart && dataUpdatedAt > 0;

  // A cached list may belong to the previous user: only this mount's answers count.
  if (!data || !(isFetchedAfterMount || startAnswer) || isError || failureCount > 0) {
    // With the service away, a user who has an organization gets the signed-in
    // pages at once; they fill in when it answers, and stay mounted (with
    // whatever is being typed) until the list says otherwise.
    if (!reachable && SignInStore.getTenantId() && pathname !== ONBOARDING_PATH) showingPages.current = true;
    return showingPages.current ? <Outlet /> : <SignedInSkeleton />;
  }
  showingPages.current = false;

  if (pathname !== ONBOARDING_PATH && data.total === 0) return <Navigate to={ONBOARDING_PATH} replace />;

  // Synchronously, while rendering: the pages below read it for their first requests.
  if (data.total > 0) rememberFirstOrganization(data.data[0]);

  if (pathname === ONBOARDING_PATH) return data.total > 0 ? <Navigate to="/" replace /> : <>{onboarding}</>;
  return <Outlet />;
}
