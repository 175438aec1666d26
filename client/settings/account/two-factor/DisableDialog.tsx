import type { ReactNode } from "react";
import type { UseFormReturn } from "react-hook-form";
import { Button } from "@/ui/Button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/ui/Dialog";
import type { CodeValues } from "./code-form";
import { CodeField, CodeRefusedAlert } from "./CodeField";

interface DisableDialogProps {
  open: boolean;
  codeValid: boolean;
  onClose: () => void;
  form: UseFormReturn<CodeValues>;
  onDisable: (values: CodeValues) => Promise<void>;
  /** Said above the code field, such as a send that got no answer. */
  notice?: ReactNode;
}

/** Asks for a current code before two-factor sign-in is switched off; a click outside does not close it. */
export function DisableDialog({ open, codeValid, onClose, form, onDisable, notice }: DisableDialogProps) {
  return (
    <Dialog open={open} onOpenChange={(next) => (next ? undefined : onClose())}>
      <DialogContent onInteractOutside={(event) => event.preventDefault()}>
        <DialogHeader>
          <DialogTitle>Disable two-factor authentication</DialogTitle>
          <DialogDescription>
            Disable the 2FA settings for your account. <span className="font-semibold">Warning:</span> this will make
            your account less secure! You will have to re-setup 2fa if you would like to enable it again.
          </DialogDescription>
        </DialogHeader>
        <form noValidate onSubmit={form.handleSubmit(onDisable)} className="grid gap-4">
          {codeValid ? null : <CodeRefusedAlert />}
          {notice}
          <CodeField form={form} id="disable-code" />
          <DialogFooter>
            <Button variant="outline" onClick={onClose}>
              Cancel
            </Button>
            <Button type="submit" variant="destructive" className="sm:flex-1">
              Disable 2FA
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
