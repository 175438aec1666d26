import { useRef, type ComponentProps, type HTMLAttributes } from "react";
import { Dialog as DialogPrimitive } from "radix-ui";
import { X } from "lucide-react";
import { cn } from "./cn";
import { closeOnEarlyEscape } from "./early-escape";
import { useFocusReturn } from "./focus-return";

export const Dialog = DialogPrimitive.Root;
export const DialogTrigger = DialogPrimitive.Trigger;
export const DialogPortal = DialogPrimitive.Portal;
export const DialogClose = DialogPrimitive.Close;

export const dialogOverlayClasses = "fixed inset-0 z-50 bg-black/80";

/** The centred panel of a dialog, shared with the confirmation dialog. */
export const dialogPanelClasses =
  "fixed top-1/2 left-1/2 z-50 grid max-h-[calc(100vh-2rem)] w-[calc(100vw-2rem)] max-w-lg -translate-x-1/2 " +
  "-translate-y-1/2 gap-4 overflow-y-auto rounded-lg border bg-background p-6 shadow-lg outline-none";

const FIELD =
  'input:not([type="hidden"]):not(:disabled), textarea:not(:disabled), select:not(:disabled), [contenteditable="true"]';

/**
 * Focuses the first field inside `container`, or, when it has none, the control
 * marked with `data-autofocus` (a dialog's primary button). False when neither is there.
 */
export function focusFirstField(container: HTMLElement | null): boolean {
  const target =
    container?.querySelector<HTMLElement>(FIELD) ?? container?.querySelector<HTMLElement>("[data-autofocus]");
  if (!target) return false;
  target.focus();
  return true;
}

export function DialogOverlay({ className, ...props }: ComponentProps<typeof DialogPrimitive.Overlay>) {
  return <DialogPrimitive.Overlay className={cn(dialogOverlayClasses, className)} {...props} />;
}

/** A centred panel over a dimmed page, with a close button in its corner. */
export function DialogContent({
  className,
  children,
  onOpenAutoFocus,
  onCloseAutoFocus,
  onKeyDown,
  ...props
}: ComponentProps<typeof DialogPrimitive.Content>) {
  const { noteOpener, returnFocus } = useFocusReturn();
  const closeButton = useRef<HTMLButtonElement>(null);
  const escape = closeOnEarlyEscape(() => closeButton.current?.click());
  return (
    <DialogPortal>
      <DialogOverlay />
      <DialogPrimitive.Content
        className={cn(dialogPanelClasses, className)}
        onOpenAutoFocus={(event) => {
          noteOpener();
          onOpenAutoFocus?.(event);
          // The first field rather than the first button: a form's first tab stop is often a helper button.
          if (!event.defaultPrevented && focusFirstField(event.currentTarget as HTMLElement)) event.preventDefault();
        }}
        onCloseAutoFocus={(event) => {
          onCloseAutoFocus?.(event);
          if (!event.defaultPrevented) returnFocus(event);
        }}
        onKeyDown={(event) => {
          onKeyDown?.(event);
          escape(event);
        }}
        {...props}
      >
        {children}
        <DialogPrimitive.Close
          ref={closeButton}
          aria-label="Close"
          className="absolute top-4 right-4 rounded-sm opacity-70 transition-opacity hover:opacity-100 focus-visible:ring-1 focus-visible:ring-ring focus-visible:outline-none"
        >
          <X className="size-4" />
        </DialogPrimitive.Close>
      </DialogPrimitive.Content>
    </DialogPortal>
  );
}

export function DialogHeader({ className, ...props }: HTMLAttributes<HTMLDivElement>) {
  return <div className={cn("flex flex-col gap-1.5 text-left", className)} {...props} />;
}

/**
 * The dialog's buttons. In a window too short for the whole dialog they stay
 * in sight at the panel's bottom edge while the rest scrolls under them.
 */
export function DialogFooter({ className, ...props }: HTMLAttributes<HTMLDivElement>) {
  return (
    <div
      className={cn(
        "sticky -bottom-6 -mx-6 -mb-6 flex flex-col-reverse gap-2 bg-background px-6 pt-2 pb-6 sm:flex-row sm:justify-end",
        className,
      )}
      {...props}
    />
  );
}

export function DialogTitle({ className, ...props }: ComponentProps<typeof DialogPrimitive.Title>) {
  return <DialogPrimitive.Title className={cn("text-lg leading-none font-semibold", className)} {...props} />;
}

export function DialogDescription({ className, ...props }: ComponentProps<typeof DialogPrimitive.Description>) {
  return <DialogPrimitive.Description className={cn("text-sm text-muted-foreground", className)} {...props} />;
}
