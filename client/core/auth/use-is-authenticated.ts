import { useQuery } from "@tanstack/react-query";
import { useFrame } from "@/core/data/FrameProvider";
import { isUnansweredCall } from "@/core/http-error";
import { authKeys } from "./auth-keys";

/**
 * The sign-in check, asked again whenever a consumer is mounted. An answer is
 * never retried; a check without one waits for the service like any read.
 */
export function useIsAuthenticated() {
  const { authProvider } = useFrame();
  return useQuery({
    queryKey: authKeys.check,
    queryFn: () => authProvider.check(),
    retry: (failureCount, error) => failureCount < 3 && isUnansweredCall(error),
    staleTime: 0,
  });
}
