import { useState, type FormEvent, type ReactNode } from "react";
import { Euro, LoaderCircle } from "lucide-react";
import { UnreachableAlert } from "@/core/connection/UnreachableAlert";
import { Button } from "@/ui/Button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle, DialogTrigger } from "@/ui/Dialog";
import { FormField, fieldInputProps } from "@/ui/FormField";
import { Input } from "@/ui/Input";
import { useValidatedForm } from "@/ui/use-validated-form";
import type { BudgetRequest, BudgetRequestValues } from "./budget-request";
import { budgetRequestSchema, toValues, type BudgetRequestForm } from "./budget-request-schema";
import { DescriptionEditor } from "./DescriptionEditor";

export interface BudgetRequestDialogProps {
  /** Opens the dialog when activated; leave it out to open the dialog through `open`. */
  trigger?: ReactNode;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  /** The project a new request is filed under. */
  projectId: string;
  /** The request to edit; without it the dialog files a new one. */
  data?: BudgetRequest;
  /**
   * Receives the checked values and settles with the save; the dialog itself
   * sends nothing, and says when the save got no answer (the caller's write
   * should then stay silent: `showsUnreachable`).
   */
  onSubmit: (values: BudgetRequestValues) => Promise<unknown>;
}

function startValues(projectId: string, data: BudgetRequest | undefined): BudgetRequestForm {
  if (!data) return { title: "", description: "", amount: "0", projectId };
  const amount = Number.isFinite(data.amount) ? String(data.amount) : "";
  return { title: data.title, description: data.description, amount, projectId: data.projectId };
}

/**
 * Files or edits a budget request. It stays open until the save is answered: a
 * refused save keeps everything typed (pictures too), a successful one closes it
 * and clears a new request's form. A new request keeps its draft when dismissed.
 * An edit starts from the request's values as they are when the dialog mounts or
 * its trigger opens it; a screen that opens it through `open` mounts it anew.
 */
export function BudgetRequestDialog({
  trigger,
  open,
  onOpenChange,
  projectId,
  data,
  onSubmit,
}: BudgetRequestDialogProps) {
  const [ownOpen, setOwnOpen] = useState(false);
  const [saving, setSaving] = useState(false);
  const [failure, setFailure] = useState<unknown>(undefined);
  const form = useValidatedForm(budgetRequestSchema, startValues(projectId, data));
  const { errors } = form.formState;
  const isOpen = open ?? ownOpen;

  const changeOpen = (next: boolean) => {
    if (next && data) form.reset(startValues(projectId, data));
    setOwnOpen(next);
    onOpenChange?.(next);
  };
  const save = form.handleSubmit(async (values) => {
    setSaving(true);
    setFailure(undefined);
    try {
      await onSubmit(toValues(values));
    } catch (error) {
      // The form keeps what was typed; a refusal's notification says why, a
      // save without an answer is said here.
      setFailure(error);
      return;
    } finally {
      setSaving(false);
    }
    form.reset(startValues(projectId, data));
    changeOpen(false);
  });
  const submit = (event: FormEvent) => {
    form.setValue("projectId", data ? data.projectId : projectId);
    return save(event);
  };

  return (
    <Dialog open={isOpen} onOpenChange={(next) => !saving && changeOpen(next)}>
      {trigger ? <DialogTrigger asChild>{trigger}</DialogTrigger> : null}
      <DialogContent
        className="max-w-4xl xl:max-w-6xl"
        aria-describedby={undefined}
        // The description editor takes the focus as it appears.
        onOpenAutoFocus={(event) => event.preventDefault()}
      >
        <DialogHeader>
          <DialogTitle>{data ? "Edit existing" : "Create new"} budget request</DialogTitle>
        </DialogHeader>
        <form noValidate onSubmit={submit} className="grid min-w-0 gap-4">
          <FormField id="budget-request-title" label="Title" required error={errors.title?.message}>
            <Input {...form.register("title")} {...fieldInputProps("budget-request-title", errors.title?.message)} />
          </FormField>
          <FormField
            id="budget-request-description"
            label="Description"
            required
            error={errors.description?.message}
            className="min-w-0"
          >
            <DescriptionEditor control={form.control} invalid={Boolean(errors.description)} />
          </FormField>
          <FormField id="budget-request-amount" label="Amount" required error={errors.amount?.message}>
            <div className="relative">
              <Euro
                aria-hidden="true"
                className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground"
              />
              <Input
                type="number"
                step="any"
                min={0}
                className="pl-9"
                {...form.register("amount")}
                {...fieldInputProps("budget-request-amount", errors.amount?.message)}
              />
            </div>
          </FormField>
          <UnreachableAlert error={failure} />
          <DialogFooter>
            <Button type="submit" disabled={saving}>
              {saving ? <LoaderCircle aria-hidden="true" className="animate-spin" /> : null}
              {data ? "Save changes" : "Create"}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
