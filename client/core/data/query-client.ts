import { MutationCache, QueryCache, QueryClient } from "@tanstack/react-query";
import { UnsupportedFilterError } from "@/core/list-query";

/** Reported once per failed read (after its retries) or failed write; set by the hook that started it. */
export interface FrameOperationMeta extends Record<string, unknown> {
  onFailure?: (error: unknown) => void;
  onSuccess?: (data: unknown) => void;
}

const READ_RETRIES = 3;
const FIVE_MINUTES = 5 * 60 * 1000;

/** Retry n (counted from 0) waits min(1000 * 2^n, 30000) ms: 1, 2 and 4 s for the three retries. */
export const retryDelay = (failureCount: number) => Math.min(1000 * 2 ** failureCount, 30_000);

export function createFrameQueryClient(): QueryClient {
  return new QueryClient({
    queryCache: new QueryCache({
      onError: (error, query) => (query.meta as FrameOperationMeta | undefined)?.onFailure?.(error),
      onSuccess: (data, query) => (query.meta as FrameOperationMeta | undefined)?.onSuccess?.(data),
    }),
    mutationCache: new MutationCache(),
    defaultOptions: {
      queries: {
        // Out of date at once: every screen that shows a read reads again, keeping the old answer meanwhile.
        staleTime: 0,
        gcTime: FIVE_MINUTES,
        retry: (failureCount, error) => failureCount < READ_RETRIES && !(error instanceof UnsupportedFilterError),
        retryDelay,
        refetchOnWindowFocus: false,
        // "Online" means the service answers (see followServiceInQueries): while it
        // does not, reads and their retries wait instead of being used up.
        refetchOnReconnect: true,
        networkMode: "online",
      },
      // A write goes out at once even while the service seems away: waiting would
      // hold its dialog busy and send it later, perhaps after the user gave up on
      // it. Without an answer it fails and says so; the user sends it again.
      mutations: { retry: false, networkMode: "always" },
    },
  });
}
