import { Button } from "@/ui/Button";

/** The error panel: what happened, and the ways out. */
export function SomethingWentWrong({ onBack, onReload }: { onBack: () => void; onReload: () => void }) {
  return (
    <div role="alert" className="flex h-full min-h-48 w-full items-center justify-center p-6">
      <div className="flex max-w-md flex-col items-center gap-4 text-center">
        <h1 className="text-xl font-semibold">Something went wrong</h1>
        <p className="text-sm text-muted-foreground">
          This screen ran into a problem. Go back to the project list, or reload the window.
        </p>
        <div className="flex gap-2">
          <Button onClick={onBack}>Back to projects</Button>
          <Button variant="outline" onClick={onReload}>
            Reload
          </Button>
        </div>
      </div>
    </div>
  );
}
