import type { ReactNode } from "react";

/** The dashed box of an organization without projects, with the way to create the first. */
export function NoProjects({ action }: { action: ReactNode }) {
  return (
    <div className="flex min-h-64 flex-col items-center justify-center gap-2 rounded-lg border border-dashed p-8 text-center">
      <h2 className="text-lg font-semibold">You don&apos;t have any projects</h2>
      <p className="text-sm text-muted-foreground">Please add a new project by pressing the button below.</p>
      <div className="mt-2">{action}</div>
    </div>
  );
}
