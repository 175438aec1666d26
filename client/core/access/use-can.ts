import { useQuery } from "@tanstack/react-query";
import type { CanParams } from "@/core/access-control-provider";
import { useFrame } from "@/core/data/FrameProvider";
import { accessKeys } from "./access-keys";

/** May the signed-in user do this? Asked again whenever a consumer is mounted, never retried. */
export function useCan({ resource, action, params }: CanParams) {
  const { accessControlProvider } = useFrame();
  return useQuery({
    queryKey: accessKeys.can(resource, action, params),
    queryFn: () => accessControlProvider.can({ resource, action, params }),
    retry: false,
    staleTime: 0,
  });
}
