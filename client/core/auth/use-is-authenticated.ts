import { useQuery } from "@tanstack/react-query";
import { useFrame } from "@/core/data/FrameProvider";
import { authKeys } from "./auth-keys";

/** The sign-in check, asked again whenever a consumer is mounted and never retried. */
export function useIsAuthenticated() {
  const { authProvider } = useFrame();
  return useQuery({
    queryKey: authKeys.check,
    queryFn: () => authProvider.check(),
    retry: false,
    staleTime: 0,
  });
}
