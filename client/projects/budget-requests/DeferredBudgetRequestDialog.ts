import { deferredDialog } from "@/ui/deferred-dialog";
import type { BudgetRequestDialogProps } from "./BudgetRequestDialog";

/** The budget request dialog, with its form and editor code loaded on first opening. */
export const DeferredBudgetRequestDialog = deferredDialog<BudgetRequestDialogProps>(
  async () => (await import("./BudgetRequestDialog")).BudgetRequestDialog,
);
