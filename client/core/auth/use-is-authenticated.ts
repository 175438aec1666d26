import { useQuery } from "@tanstack/react-query";
import { useFrame, type FrameProviders } from "@/core/data/FrameProvider";
import { isUnansweredCall } from "@/core/http-error";
import { authKeys } from "./auth-keys";

/**
 * The sign-in check, asked again whenever a consumer is mounted (unless it
 * says the answer there is already its own). An answer is
 * never retried; a check without one waits for the service like any read.
 */
export function useIsAuthenticated({ refetchOnMount = true }: { refetchOnMount?: boolean } = {}) {
  const { authProvider } = useFrame();
  return useQuery({ ...checkQuery(authProvider), staleTime: 0, refetchOnMount });
}

/** The sign-in check's key, read and retries, as `useIsAuthenticated` asks it. */
export function checkQuery(authProvider: FrameProviders["authProvider"]) {
  return {
    queryKey: authKeys.check,
    queryFn: () => authProvider.check(),
    retry: (failureCount: number, error: Error) => failureCount < 3 && isUnansweredCall(error),
  };
}
