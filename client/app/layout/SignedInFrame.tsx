import { PageErrorBoundary } from "@/app/routes/PageErrorBoundary";
import { TooltipProvider } from "@/ui/Tooltip";
import { SignedInLayout } from "./SignedInLayout";

/** The signed-in shell around the routed page; tooltips are only used inside it. */
export function SignedInFrame() {
  return (
    <TooltipProvider delayDuration={0}>
      <SignedInLayout>
        <PageErrorBoundary />
      </SignedInLayout>
    </TooltipProvider>
  );
}
