import { useEffect, useState } from "react";
import { hashKey, type QueryClient, type QueryKey } from "@tanstack/react-query";
import { AuthProvider } from "@/core/auth-provider";
import { checkQuery } from "@/core/auth/use-is-authenticated";
import { DataProvider } from "@/core/data-provider";
import { createFrameQueryClient } from "@/core/data/query-client";
import { listQuery, type UseListParams } from "@/core/data/use-list";
import { SignInStore } from "@/core/sign-in-store";

/** The organizations the organization guard reads: the first page, whose first entry it makes current. */
export const FIRST_ORGANIZATIONS = {
  resource: "tenants",
  pagination: { current: 1, pageSize: 10 },
} satisfies UseListParams<unknown>;
export const FIRST_ORGANIZATIONS_KEY = listQuery(DataProvider, FIRST_ORGANIZATIONS).queryKey;

// Reads the start made before any screen asked, by hashed key, until a screen
// has taken the answer.
const startReads = new Set<string>();

/**
 * The frame's read cache, with the reads a signed-in start needs first already
 * on their way side by side: the sign-in check and the organizations, both
 * asked with the stored token. Each guard still decides on the answers by its
 * own rules; it only need not ask again for them.
 */
export function prefetchFirstReads(): QueryClient {
  const client = createFrameQueryClient();
  if (SignInStore.getToken() === null) return client;
  const check = checkQuery(AuthProvider);
  const organizations = listQuery(DataProvider, FIRST_ORGANIZATIONS);
  startReads.add(hashKey(check.queryKey)).add(hashKey(organizations.queryKey));
  void client.prefetchQuery(check);
  void client.prefetchQuery(organizations);
  return client;
}

/**
 * True when the calling screen is the first to use the start's own read of
 * `queryKey`: its answer (or the read still on its way) is then this screen's
 * own, and need not be asked for again on mount. Later screens ask afresh.
 */
export function useStartRead(queryKey: QueryKey): boolean {
  const hash = hashKey(queryKey);
  const [fromStart] = useState(() => startReads.has(hash));
  useEffect(() => {
    startReads.delete(hash);
  }, [hash]);
  return fromStart;
}
