import type { ReactNode } from "react";
import { AppSidebar } from "./AppSidebar";
import { SidebarProvider } from "@/ui/sidebar/SidebarProvider";

/** Every signed-in page: the sidebar at the left, the page in a growing column at the right. */
export function SignedInLayout({ children }: { children: ReactNode }) {
  return (
    <SidebarProvider>
      <AppSidebar />
      <main
        data-slot="page-area"
        className="relative flex h-full min-w-0 flex-1 flex-col overflow-hidden bg-background"
      >
        {children}
      </main>
    </SidebarProvider>
  );
}
