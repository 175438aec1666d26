import type { ComponentProps } from "react";
import { Dialog, Slot } from "radix-ui";
import { closeOnEarlyEscape } from "@/ui/early-escape";
import { useFocusReturn } from "@/ui/focus-return";
import { Tooltip } from "@/ui/Tooltip";
import { cn } from "@/ui/cn";
import { useSidebar } from "./SidebarProvider";
import "./sidebar-motion.css";

export interface SidebarProps extends ComponentProps<"div"> {
  /** "icon": the app's sidebar, collapsing to the rail and a drawer in narrow mode; "none": a plain 16 rem column. */
  collapsible?: "icon" | "none";
}

export function Sidebar({ collapsible = "icon", className, children, ...props }: SidebarProps) {
  const { isMobile, state, openMobile, setOpenMobile } = useSidebar();
  // The drawer has no trigger of its own (the page header's button, Ctrl+K):
  // closing it hands the focus back to wherever it was when it opened.
  const { noteOpener, returnFocus } = useFocusReturn();

  if (collapsible === "none") {
    return (
      <div
        data-slot="sidebar"
        className={cn("flex h-full w-64 flex-col bg-sidebar text-sidebar-foreground", className)}
        {...props}
      >
        {children}
      </div>
    );
  }

  if (isMobile) {
    return (
      <Dialog.Root open={openMobile} onOpenChange={setOpenMobile}>
        <Dialog.Portal>
          <Dialog.Overlay
            className="tamiro-drawer-overlay fixed inset-0 z-50 bg-black/80"
            data-slot="sidebar-overlay"
          />
          <Dialog.Content
            data-slot="sidebar"
            data-mobile="true"
            aria-describedby={undefined}
            onOpenAutoFocus={noteOpener}
            onCloseAutoFocus={returnFocus}
            onKeyDown={closeOnEarlyEscape(() => setOpenMobile(false))}
            className="tamiro-drawer fixed inset-y-0 left-0 z-50 flex h-full w-72 flex-col border-r border-sidebar-border bg-sidebar text-sidebar-foreground shadow-lg outline-none"
          >
            <Dialog.Title className="sr-only">Sidebar</Dialog.Title>
            <div className={cn("flex h-full w-full flex-col", className)} {...props}>
              {children}
            </div>
          </Dialog.Content>
        </Dialog.Portal>
      </Dialog.Root>
    );
  }

  return (
    <div
      className="group peer text-sidebar-foreground"
      data-slot="sidebar"
      data-state={state}
      data-collapsible={state === "collapsed" ? "icon" : ""}
    >
      {/* Keeps the page beside the fixed column. */}
      <div
        data-slot="sidebar-gap"
        className="relative h-full w-(--sidebar-width) bg-transparent transition-[width] duration-200 ease-linear group-data-[collapsible=icon]:w-(--sidebar-width-icon)"
      />
      <div
        data-slot="sidebar-container"
        className={cn(
          "absolute inset-y-0 left-0 z-10 flex h-full w-(--sidebar-width) border-r border-sidebar-border",
          "transition-[width] duration-200 ease-linear group-data-[collapsible=icon]:w-(--sidebar-width-icon)",
        )}
      >
        <div
          data-sidebar="sidebar"
          className={cn("flex h-full w-full flex-col overflow-hidden bg-sidebar", className)}
          {...props}
        >
          {children}
        </div>
      </div>
    </div>
  );
}

export function SidebarHeader({ className, ...props }: ComponentProps<"div">) {
  return <div data-sidebar="header" className={cn("flex flex-col gap-2 p-2", className)} {...props} />;
}

export function SidebarFooter({ className, ...props }: ComponentProps<"div">) {
  return <div data-sidebar="footer" className={cn("flex flex-col gap-2 p-2", className)} {...props} />;
}

export function SidebarContent({ className, ...props }: ComponentProps<"div">) {
  return (
    <div
      data-sidebar="content"
      className={cn(
        "flex min-h-0 flex-1 flex-col gap-2 overflow-auto group-data-[collapsible=icon]:overflow-hidden",
        className,
      )}
      {...props}
    />
  );
}

export function SidebarGroup({ className, ...props }: ComponentProps<"div">) {
  return <div data-sidebar="group" className={cn("relative flex w-full min-w-0 flex-col p-2", className)} {...props} />;
}

export function SidebarGroupContent({ className, ...props }: ComponentProps<"div">) {
  return <div data-sidebar="group-content" className={cn("w-full text-sm", className)} {...props} />;
}

export function SidebarMenu({ className, ...props }: ComponentProps<"ul">) {
  return <ul data-sidebar="menu" className={cn("flex w-full min-w-0 flex-col gap-1", className)} {...props} />;
}

export function SidebarMenuItem({ className, ...props }: ComponentProps<"li">) {
  return <li data-sidebar="menu-item" className={cn("group/menu-item relative", className)} {...props} />;
}

const menuButtonSizes = {
  default: "h-8 text-sm group-data-[collapsible=icon]:p-2!",
  sm: "h-7 text-xs group-data-[collapsible=icon]:p-2!",
  lg: "h-12 text-sm group-data-[collapsible=icon]:p-0!",
} as const;

export interface SidebarMenuButtonProps extends ComponentProps<"button"> {
  asChild?: boolean;
  isActive?: boolean;
  size?: keyof typeof menuButtonSizes;
  /** Shown at the right, at once, only on the wide-mode rail. */
  tooltip?: string;
}

export function SidebarMenuButton({
  asChild = false,
  isActive = false,
  size = "default",
  tooltip,
  className,
  ...props
}: SidebarMenuButtonProps) {
  const { isMobile, state } = useSidebar();
  const Component = asChild ? Slot.Root : "button";
  const button = (
    <Component
      data-sidebar="menu-button"
      data-size={size}
      data-active={isActive}
      className={cn(
        "peer/menu-button flex w-full items-center gap-2 overflow-hidden rounded-md p-2 text-left outline-none",
        "ring-sidebar-ring transition-[width,height,padding] focus-visible:ring-2",
        "hover:bg-sidebar-accent hover:text-sidebar-accent-foreground",
        "data-[active=true]:bg-sidebar-accent data-[active=true]:font-medium data-[active=true]:text-sidebar-accent-foreground",
        "data-[state=open]:hover:bg-sidebar-accent group-data-[collapsible=icon]:size-8!",
        "[&>span:last-child]:truncate [&>svg]:size-4 [&>svg]:shrink-0",
        menuButtonSizes[size],
        className,
      )}
      {...props}
    />
  );
  if (!tooltip) return button;
  return (
    <Tooltip text={tooltip} side="right" hidden={state !== "collapsed" || isMobile} className="px-3 py-1.5 shadow-none">
      {button}
    </Tooltip>
  );
}
