import { StillLoading } from "@/ui/StillLoading";

/**
 * The signed-in frame's outline while its first answers are on the way: the
 * sidebar's column (in wide mode) and the page header's bar, empty. The start page draws it
 * before any script has run, and the guards show it until the frame itself
 * can, so a signed-in start goes from this straight to the real screen.
 */
export function SignedInSkeleton() {
  return (
    <div data-slot="signed-in-skeleton" className="flex h-full w-full">
      <div className="hidden h-full w-64 shrink-0 border-r border-sidebar-border bg-sidebar lg:block" />
      <div className="flex h-full min-w-0 flex-1 flex-col bg-background">
        <div className="h-[3.5625rem] shrink-0 border-b" />
        <StillLoading className="min-h-0 flex-1 p-8" />
      </div>
    </div>
  );
}
