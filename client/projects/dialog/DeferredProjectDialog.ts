import { deferredDialog } from "@/ui/deferred-dialog";
import type { ProjectDialogProps } from "./ProjectDialog";

/** The project dialog, with its form code loaded on first opening. */
export const DeferredProjectDialog = deferredDialog<ProjectDialogProps>(
  async () => (await import("./ProjectDialog")).ProjectDialog,
);
