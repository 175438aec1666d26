import type { ReactNode } from "react";
import { ProductLogo } from "@/ui/ProductMark";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/Card";
import { cn } from "@/ui/cn";

export interface AccountScreenFrameProps {
  title: string;
  description: string;
  /** A line of small centred text under the form. */
  footer?: ReactNode;
  /** Shown under the card (onboarding's "Logout"). */
  below?: ReactNode;
  /** The card takes the width of its contents, up to the usual 384 px. */
  fitContent?: boolean;
  children: ReactNode;
}

/** The page of every signed-out account screen and onboarding: logo, then a narrow card. */
export function AccountScreenFrame({
  title,
  description,
  footer,
  below,
  fitContent,
  children,
}: AccountScreenFrameProps) {
  return (
    // The body never scrolls: the screen scrolls itself when the window is short.
    <main className="h-full overflow-y-auto bg-muted">
      <div className="flex min-h-full flex-col items-center justify-center gap-6 p-6">
        <ProductLogo className="text-[25px]" />
        <Card className={cn("w-full max-w-sm", fitContent && "w-auto")}>
          <CardHeader>
            <CardTitle>{title}</CardTitle>
            <CardDescription>{description}</CardDescription>
          </CardHeader>
          <CardContent>
            {children}
            {footer ? <div className="mt-4 text-center text-sm">{footer}</div> : null}
          </CardContent>
        </Card>
        {below}
      </div>
    </main>
  );
}
