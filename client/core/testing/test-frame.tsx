import type { ReactNode } from "react";
import { vi } from "vitest";
import { AccessControlProvider } from "@/core/access-control-provider";
import { AuthProvider } from "@/core/auth-provider";
import { DataProvider } from "@/core/data-provider";
import { FrameProvider, type FrameProviders } from "@/core/data/FrameProvider";
import { createFrameQueryClient } from "@/core/data/query-client";

/** The real providers, with the notifications and onError recorded. */
export function testFrame(overrides: Partial<FrameProviders> = {}) {
  const open = vi.fn();
  const onError = vi.fn(async (error: unknown) => ({ error }));
  const providers: FrameProviders = {
    dataProvider: DataProvider,
    authProvider: { ...AuthProvider, onError },
    accessControlProvider: AccessControlProvider,
    notificationProvider: { open, close: vi.fn() },
    ...overrides,
  };
  const queryClient = createFrameQueryClient();
  const wrapper = ({ children }: { children: ReactNode }) => (
    <FrameProvider {...providers} queryClient={queryClient}>
      {children}
    </FrameProvider>
  );
  /** The texts of every notification shown so far. */
  const shown = () => open.mock.calls.map(([n]) => [n.message, n.description]);
  return { providers, queryClient, wrapper, open, onError, shown };
}
