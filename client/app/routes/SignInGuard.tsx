import { useEffect } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { Navigate, Outlet, useLocation } from "react-router";
import { useIsAuthenticated } from "@/core/auth/use-is-authenticated";
import { homeRoute } from "@/core/resources/resource-table";
import { useFrameResources } from "@/core/resources/ResourcesProvider";

export type RouteGroup = "authenticated-inner" | "authenticated-outer";

/** "/login", with the address to come back to when it is more than "/". */
export function loginTarget(pathname: string, search: string): string {
  const back = pathname + search;
  return back.length > 1 ? `/login?to=${encodeURIComponent(back)}` : "/login";
}

/**
 * Asks the sign-in check each time it is mounted and shows nothing until that
 * answer is in. The signed-in group sends signed-out users to "/login"; the
 * signed-out group sends signed-in users to the home list.
 */
export function SignInGuard({ group }: { group: RouteGroup }) {
  const { data, isFetchedAfterMount } = useIsAuthenticated();
  const { pathname, search } = useLocation();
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
  if (!isFetchedAfterMount || !data) return null;

  if (group === "authenticated-inner") {
    return data.authenticated ? <Outlet /> : <Navigate to={loginTarget(pathname, search)} />;
  }
  return data.authenticated ? <Navigate to={homeRoute(resources)} /> : <Outlet />;
}
