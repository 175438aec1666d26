import { createContext, useContext, useEffect, useState, type ReactNode } from "react";
import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import type { AccessControlProviderShape } from "@/core/access-control-provider";
import type { AuthProviderShape } from "@/core/auth-types";
import type { DataProviderShape } from "@/core/data-provider-types";
import { authKeys } from "@/core/auth/auth-keys";
import { followServiceInQueries } from "@/core/connection/reachability";
import type { NotificationProvider } from "@/core/notifications/notification-adapter";
import { SignInStore } from "@/core/sign-in-store";
import { createFrameQueryClient } from "./query-client";

export interface FrameProviders {
  dataProvider: DataProviderShape;
  authProvider: AuthProviderShape;
  accessControlProvider: AccessControlProviderShape;
  notificationProvider: NotificationProvider;
}

const FrameContext = createContext<FrameProviders | null>(null);

/** The CRUD frame: the providers every data, sign-in and permission hook works through, and the read cache. */
export function FrameProvider({
  children,
  queryClient,
  ...providers
}: FrameProviders & { queryClient?: QueryClient; children: ReactNode }) {
  const [client] = useState(() => queryClient ?? createFrameQueryClient());
  const [value] = useState<FrameProviders>(() => providers);
  useEffect(() => SignInStore.onTokenChange(() => forgetPreviousUser(client)), [client]);
  useEffect(() => followServiceInQueries(), []);
  return (
    <QueryClientProvider client={client}>
      <FrameContext.Provider value={value}>{children}</FrameContext.Provider>
    </QueryClientProvider>
  );
}

/**
 * Drops what was read under another sign-in, at the moment the token changes and so before the
 * next screen renders: no name, organization or permission of the previous user can show.
 */
function forgetPreviousUser(client: QueryClient) {
  client.removeQueries({ queryKey: authKeys.identity });
  client.removeQueries({ queryKey: ["data"] });
  client.removeQueries({ queryKey: ["access"] });
  // After a sign-out the pages still shown are not asked again: their guard would
  // send the user to "/login" with a way back before the sign-out's own
  // navigation. The guard of the page it goes to asks afresh.
  const signedOut = SignInStore.getToken() === null;
  void client.invalidateQueries({ queryKey: authKeys.check, refetchType: signedOut ? "none" : "active" });
}

export function useFrame(): FrameProviders {
  const frame = useContext(FrameContext);
  if (!frame) throw new Error("useFrame needs a FrameProvider above it");
  return frame;
}
