import { Toggle } from "radix-ui";
import { forwardRef, type ComponentPropsWithoutRef, type ReactNode } from "react";
import { cn } from "@/ui/cn";
import { Tooltip } from "@/ui/Tooltip";

export const toolbarButtonClass =
  "inline-flex h-8 shrink-0 items-center justify-center gap-0.5 rounded-md text-sm text-foreground outline-none transition-colors " +
  "hover:bg-muted focus-visible:ring-2 focus-visible:ring-ring disabled:pointer-events-none disabled:opacity-50 " +
  "data-[state=on]:bg-accent data-[state=on]:text-accent-foreground data-[active=true]:bg-accent";

type ToolbarButtonProps = Omit<ComponentPropsWithoutRef<typeof Toggle.Root>, "children"> & {
  /** accessible name */
  label: string;
  tooltip: string;
  /** a drop-down trigger with a chevron is 3 rem wide, a plain button 2 rem */
  wide?: boolean;
  children: ReactNode;
};

/** A toolbar toggle, drawn highlighted while its format is active at the selection. */
export const ToolbarButton = forwardRef<HTMLButtonElement, ToolbarButtonProps>(function ToolbarButton(
  { label, tooltip, wide = false, children, className, ...props },
  ref,
) {
  return (
    <Tooltip text={tooltip}>
      <Toggle.Root
        ref={ref}
        aria-label={label}
        className={cn(toolbarButtonClass, wide ? "w-12" : "w-8", className)}
        {...props}
      >
        {children}
      </Toggle.Root>
    </Tooltip>
  );
});
