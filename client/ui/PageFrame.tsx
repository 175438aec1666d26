import type { ComponentProps, ReactNode } from "react";
import { useNavigate } from "react-router";
import { ArrowLeft, Menu } from "lucide-react";
import { Button } from "./Button";
import { cn } from "./cn";
import { useSidebar } from "./sidebar/SidebarProvider";

/** A page's column: fills the page area, never taller than the window, clips what overflows. */
export function PageFrame({ className, ...props }: ComponentProps<"div">) {
  return (
    <div
      data-slot="page-frame"
      className={cn("flex h-full min-h-0 flex-1 flex-col overflow-hidden", className)}
      {...props}
    />
  );
}

export interface PageHeaderProps {
  title?: ReactNode;
  actions?: ReactNode[];
  showBackButton?: boolean;
}

/** The shared header: drawer button (narrow mode), back button, the page's heading, and its actions at the right. */
export function PageHeader({ title, actions = [], showBackButton = false }: PageHeaderProps) {
  const { isMobile, toggleSidebar } = useSidebar();
  const navigate = useNavigate();
  return (
    <header
      data-slot="page-header"
      className="sticky top-0 flex shrink-0 items-center justify-between gap-2 border-b px-3 py-4"
    >
      <div className="flex min-w-0 items-center gap-2">
        {isMobile ? (
          <Button variant="outline" size="icon-sm" aria-label="Toggle sidebar" onClick={toggleSidebar}>
            <Menu />
          </Button>
        ) : null}
        {showBackButton ? (
          <Button variant="outline" size="icon-sm" aria-label="Back" onClick={() => navigate(-1)}>
            <ArrowLeft />
          </Button>
        ) : null}
        <h1 className="truncate text-base font-semibold">{title ?? ""}</h1>
      </div>
      {actions.length > 0 ? (
        <div className="flex shrink-0 items-center gap-2">
          {actions.map((action, index) => (
            <span key={index} className="contents">
              {action}
            </span>
          ))}
        </div>
      ) : null}
    </header>
  );
}

/** A bar under the header whose contents spread to both ends. */
export function PageToolbar({ className, ...props }: ComponentProps<"div">) {
  return (
    <div
      data-slot="page-toolbar"
      className={cn("sticky top-0 flex shrink-0 items-center justify-between gap-2 border-b px-3 py-1", className)}
      {...props}
    />
  );
}

/** The bar at a page's foot, like the tool bar with its border on top. */
export function PageFooterBar({ className, ...props }: ComponentProps<"div">) {
  return (
    <div
      data-slot="page-footer-bar"
      className={cn("sticky bottom-0 flex shrink-0 items-center justify-between gap-2 border-t px-3 py-1", className)}
      {...props}
    />
  );
}

export interface PageBodyProps extends ComponentProps<"div"> {
  hasPadding?: boolean;
  /** From 1536 px wide windows on, centres the content at most 1536 px wide. */
  containerized?: boolean;
}

/** The page's content region: takes the remaining height and scrolls vertically. */
export function PageBody({ hasPadding = false, containerized = false, className, children, ...props }: PageBodyProps) {
  return (
    <div
      data-slot="page-body"
      className={cn("min-h-0 flex-1 overflow-y-auto", hasPadding && "p-3", className)}
      {...props}
    >
      {containerized ? <div className="w-full 2xl:mx-auto 2xl:max-w-[1536px]">{children}</div> : children}
    </div>
  );
}
