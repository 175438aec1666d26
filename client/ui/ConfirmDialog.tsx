import type { ReactNode } from "react";
import { AlertDialog } from "radix-ui";
import { buttonClasses } from "./Button";
import { closeOnEarlyEscape } from "./early-escape";
import { useFocusReturn } from "./focus-return";
import { DialogFooter, DialogHeader, dialogOverlayClasses, dialogPanelClasses } from "./Dialog";

export interface ConfirmDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  description: ReactNode;
  onConfirm: () => void;
  confirmLabel?: string;
  cancelLabel?: string;
}

/** Asks before a destructive action; "Cancel", Escape and the confirm button all close it. */
export function ConfirmDialog({
  open,
  onOpenChange,
  title,
  description,
  onConfirm,
  confirmLabel = "Confirm",
  cancelLabel = "Cancel",
}: ConfirmDialogProps) {
  const { noteOpener, returnFocus } = useFocusReturn();
  return (
    <AlertDialog.Root open={open} onOpenChange={onOpenChange}>
      <AlertDialog.Portal>
        <AlertDialog.Overlay className={dialogOverlayClasses} />
        <AlertDialog.Content
          className={dialogPanelClasses}
          onOpenAutoFocus={noteOpener}
          onCloseAutoFocus={returnFocus}
          onKeyDown={closeOnEarlyEscape(() => onOpenChange(false))}
        >
          <DialogHeader>
            <AlertDialog.Title className="text-lg leading-none font-semibold">{title}</AlertDialog.Title>
            <AlertDialog.Description className="text-sm text-muted-foreground">{description}</AlertDialog.Description>
          </DialogHeader>
          <DialogFooter>
            <AlertDialog.Cancel className={buttonClasses({ variant: "outline" })}>{cancelLabel}</AlertDialog.Cancel>
            <AlertDialog.Action className={buttonClasses()} onClick={onConfirm}>
              {confirmLabel}
            </AlertDialog.Action>
          </DialogFooter>
        </AlertDialog.Content>
      </AlertDialog.Portal>
    </AlertDialog.Root>
  );
}
