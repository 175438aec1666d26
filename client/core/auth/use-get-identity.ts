import { useQuery } from "@tanstack/react-query";
import { useFrame } from "@/core/data/FrameProvider";
import { authKeys } from "./auth-keys";

/** The signed-in user's record, or null when it cannot be read; never retried. */
export function useGetIdentity() {
  const { authProvider } = useFrame();
  return useQuery({
    queryKey: authKeys.identity,
    queryFn: () => authProvider.getIdentity(),
    retry: false,
    staleTime: 0,
  });
}
