import { useEffect, useRef } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { Navigate, Outlet, useLocation } from "react-router";
import { authKeys } from "@/core/auth/auth-keys";
import { useIsAuthenticated } from "@/core/auth/use-is-authenticated";
import { useServiceReachability } from "@/core/connection/reachability";
import { SignInStore } from "@/core/sign-in-store";
import { openedAddress } from "@/core/startup/opened-at";
import { StillLoading } from "@/ui/StillLoading";
import { SignedInSkeleton } from "@/app/layout/SignedInSkeleton";
import { useStartRead } from "@/app/start-page/first-reads";
import { homeRoute } from "@/core/resources/resource-table";
import { useFrameResources } from "@/core/resources/ResourcesProvider";

export type RouteGroup = "authenticated-inner" | "authenticated-outer";

/** "/login", with the address (path and query) to come back to when it is more than "/". */
export function loginTarget(back: string): string {
  return back.length > 1 ? `/login?to=${encodeURIComponent(back)}` : "/login";
}

/**
 * Asks the sign-in check each time it is mounted and shows nothing until that
 * answer is in. The signed-in group sends signed-out users to "/login"; the
 * signed-out group sends signed-in users to the home list. While the service
 * cannot be reached a stored token counts as signed in (unless the last answer
 * refused it): an unreachable service is no sign-out, and the signed-in pages
 * fill in once it answers. The address it sends back to is the one the program
 * was opened at, even where the start page drew another in its place.
 */
export function SignInGuard({ group }: { group: RouteGroup }) {
  // The start's own check, asked before any guard was there, counts as this mount's.
  const fromStart = useStartRead(authKeys.check);
  const {
    data,
    isFetchedAfterMount: answeredAfterMount,
    dataUpdatedAt,
  } = useIsAuthenticated({
    refetchOnMount: !fromStart,
  });
  const isFetchedAfterMount = (fromStart && dataUpdatedAt > 0) || answeredAfterMount;
  const { reachable } = useServiceReachability();
  const assumed = useRef<boolean | undefined>(undefined);
  const location = useLocation();
  const { resources } = useFrameResources();
  const queryClient = useQueryClient();
  const signedOutPage = group === "authenticated-outer" && isFetchedAfterMount && data?.authenticated === false;

  // Leaving the signed-in pages drops what they read, so the next user never sees it.
  useEffect(() => {
    if (!signedOutPage) return;
    queryClient.removeQueries({ queryKey: ["data"], type: "inactive" });
    queryClient.removeQueries({ queryKey: ["access"], type: "inactive" });
  }, [signedOutPage, queryClient]);

  // An earlier answer may be out of date (a sign-out elsewhere): wait for this mount's own.
  // Without a token there is nothing to wait for, so the sign-in form is there at once.
  let authenticated = SignInStore.getToken() === null ? false : isFetchedAfterMount ? data?.authenticated : undefined;
  if (authenticated === undefined && !reachable && SignInStore.getToken() !== null) {
    authenticated = data?.authenticated ?? true;
  }
  // Kept until this mount's answer comes, so the pages shown meanwhile stay mounted.
  authenticated ??= assumed.current;
  assumed.current = authenticated;
  if (authenticated === undefined) {
    return group === "authenticated-inner" ? <SignedInSkeleton /> : <StillLoading className="h-full p-8" />;
  }

  if (group === "authenticated-inner") {
    return authenticated ? <Outlet /> : <Navigate to={loginTarget(openedAddress(location))} />;
  }
  return authenticated ? <Navigate to={homeRoute(resources)} /> : <Outlet />;
}
