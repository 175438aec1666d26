import { useState, type ReactNode } from "react";
import { Tooltip as TooltipPrimitive } from "radix-ui";
import { cn } from "./cn";

export const TooltipProvider = TooltipPrimitive.Provider;

interface TooltipProps {
  text: ReactNode;
  /** The element the tooltip describes; it must take a ref (a button, say). */
  children: ReactNode;
  side?: "top" | "right" | "bottom" | "left";
  /** Keeps the tooltip from showing, e.g. while the label it repeats is visible. */
  hidden?: boolean;
  className?: string;
}

/** A short label shown on hover and keyboard focus. */
export function Tooltip({ text, children, side = "bottom", hidden = false, className }: TooltipProps) {
  // Kept from opening rather than only from showing: an open tooltip, seen or
  // not, would take the next Escape meant for the dialog or drawer around it.
  const [open, setOpen] = useState(false);
  return (
    <TooltipPrimitive.Root open={open && !hidden} onOpenChange={setOpen}>
      <TooltipPrimitive.Trigger asChild>{children}</TooltipPrimitive.Trigger>
      <TooltipPrimitive.Portal>
        <TooltipPrimitive.Content
          side={side}
          align="center"
          sideOffset={4}
          className={cn("z-50 rounded-md bg-primary px-2 py-1 text-xs text-primary-foreground shadow-md", className)}
        >
          {text}
        </TooltipPrimitive.Content>
      </TooltipPrimitive.Portal>
    </TooltipPrimitive.Root>
  );
}
