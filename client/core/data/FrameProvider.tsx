import { createContext, useContext, useState, type ReactNode } from "react";
import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import type { AccessControlProviderShape } from "@/core/access-control-provider";
import type { AuthProviderShape } from "@/core/auth-types";
import type { DataProviderShape } from "@/core/data-provider-types";
import type { NotificationProvider } from "@/core/notifications/notification-adapter";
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
  return (
    <QueryClientProvider client={client}>
      <FrameContext.Provider value={value}>{children}</FrameContext.Provider>
    </QueryClientProvider>
  );
}

export function useFrame(): FrameProviders {
  const frame = useContext(FrameContext);
  if (!frame) throw new Error("useFrame needs a FrameProvider above it");
  return frame;
}
