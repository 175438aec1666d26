import type { ReactNode } from "react";
import type { QueryClient } from "@tanstack/react-query";
import { BrowserRouter } from "react-router";
import { AccessControlProvider } from "@/core/access-control-provider";
import { AuthProvider } from "@/core/auth-provider";
import { DataProvider } from "@/core/data-provider";
import { DeepLinkListener } from "@/core/deep-links/DeepLinkListener";
import { ServiceBanner } from "@/core/connection/ServiceBanner";
import { ErrorBoundary } from "@/core/errors/ErrorBoundary";
import { FrameProvider } from "@/core/data/FrameProvider";
import { DocumentTitle } from "@/core/navigation/DocumentTitle";
import { NotificationAdapter } from "@/core/notifications/notification-adapter";
import { DeferredToaster } from "@/core/notifications/DeferredToaster";
import { FrameOptions, ResourceTable } from "@/core/resources/resource-table";
import { ResourcesProvider } from "@/core/resources/ResourcesProvider";
import { AppRoutes } from "./routes/AppRoutes";
import { ThemeProvider } from "@/core/theme/ThemeProvider";

/**
 * The client, from the outside in: the last-resort error panel, router, deep links, theme, the CRUD
 * frame with its providers, resources and routes, and the toasts beside it.
 * The router bindings are React Router's own hooks, used by the frame's pieces.
 */
export function AppRoot({ queryClient }: { queryClient?: QueryClient }) {
  return <AppTree queryClient={queryClient} router={(children) => <BrowserRouter>{children}</BrowserRouter>} />;
}

/**
 * Everything the client renders, under the router `router` gives: the browser's
 * address in the window, a fixed one when the start pages are written at build time.
 */
export function AppTree({
  router,
  queryClient,
}: {
  router: (children: ReactNode) => ReactNode;
  queryClient?: QueryClient;
}) {
  return (
    <ErrorBoundary>
      {router(
        <DeepLinkListener>
          <ThemeProvider>
            <FrameProvider
              queryClient={queryClient}
              dataProvider={DataProvider}
              authProvider={AuthProvider}
              accessControlProvider={AccessControlProvider}
              notificationProvider={NotificationAdapter}
            >
              <ResourcesProvider resources={ResourceTable} options={FrameOptions}>
                <DocumentTitle />
                {/* The pages fill what the connection banner leaves of the window. */}
                <div className="flex h-svh flex-col">
                  <ServiceBanner />
                  <div data-slot="app-body" className="relative flex min-h-0 flex-1 flex-col">
                    <AppRoutes />
                  </div>
                </div>
              </ResourcesProvider>
            </FrameProvider>
            <DeferredToaster />
          </ThemeProvider>
        </DeepLinkListener>,
      )}
    </ErrorBoundary>
  );
}
