import type { ComponentProps } from "react";
import { Toast as ToastPrimitive } from "radix-ui";
import { X } from "lucide-react";
import type { ToastVariant } from "./toast-store";
import { TOAST_HOTKEY, TOAST_REGION_LABEL, TOAST_VIEWPORT_CLASS } from "./toast-region";
import "./toast-motion.css";

import { cn } from "@/ui/cn";

export function ToastProvider(props: ComponentProps<typeof ToastPrimitive.Provider>) {
  return (
    <ToastPrimitive.Provider
      label="Notification"
      duration={5000}
      swipeDirection="right"
      swipeThreshold={50}
      {...props}
    />
  );
}

export function ToastViewport({ className, ...props }: ComponentProps<typeof ToastPrimitive.Viewport>) {
  return (
    <ToastPrimitive.Viewport
      hotkey={TOAST_HOTKEY}
      label={TOAST_REGION_LABEL}
      className={cn(TOAST_VIEWPORT_CLASS, className)}
      {...props}
    />
  );
}

const variantClasses: Record<ToastVariant, string> = {
  default: "border bg-background text-foreground",
  destructive: "border-destructive bg-destructive text-destructive-foreground",
};

export function Toast({
  className,
  variant = "default",
  ...props
}: ComponentProps<typeof ToastPrimitive.Root> & { variant?: ToastVariant }) {
  return (
    <ToastPrimitive.Root
      className={cn(
        "tamiro-toast group pointer-events-auto relative flex w-full touch-none items-center justify-between",
        "space-x-4 overflow-hidden rounded-md p-6 pr-8 shadow-lg select-none",
        variantClasses[variant],
        className,
      )}
      data-variant={variant}
      {...props}
    />
  );
}

export function ToastTitle({ className, ...props }: ComponentProps<typeof ToastPrimitive.Title>) {
  return <ToastPrimitive.Title className={cn("text-sm font-semibold", className)} {...props} />;
}

export function ToastDescription({ className, ...props }: ComponentProps<typeof ToastPrimitive.Description>) {
  return <ToastPrimitive.Description className={cn("text-sm whitespace-pre-line opacity-90", className)} {...props} />;
}

/** Left out by Radix unless it carries a non-empty `altText` for screen readers. */
export function ToastAction({ className, ...props }: ComponentProps<typeof ToastPrimitive.Action>) {
  return (
    <ToastPrimitive.Action
      className={cn(
        "inline-flex h-8 shrink-0 items-center justify-center rounded-md border bg-transparent px-3 text-sm font-medium",
        "transition-colors hover:bg-secondary focus:ring-1 focus:ring-ring focus:outline-none",
        "group-data-[variant=destructive]:border-muted/40 group-data-[variant=destructive]:hover:bg-destructive",
        className,
      )}
      {...props}
    />
  );
}

export function ToastClose({ className, ...props }: ComponentProps<typeof ToastPrimitive.Close>) {
  return (
    <ToastPrimitive.Close
      aria-label="Close"
      className={cn(
        "absolute top-2 right-2 rounded-md p-1 text-foreground/50 opacity-0 transition-opacity",
        "group-hover:opacity-100 hover:text-foreground focus:opacity-100 focus:ring-1 focus:outline-none",
        "group-data-[variant=destructive]:text-red-300 group-data-[variant=destructive]:hover:text-red-50",
        className,
      )}
      {...props}
    >
      <X className="size-4" aria-hidden />
    </ToastPrimitive.Close>
  );
}
