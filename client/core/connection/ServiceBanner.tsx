import { lazy, Suspense, useEffect, useState } from "react";
import { useServiceReachability } from "./reachability";
import { RECONNECTED_TEXT, UNREACHABLE_TEXT } from "./service-texts";

/** Said while the bar's own code loads, or if it cannot be loaded. */
function PlainBar() {
  return (
    // As high as the bar with its button, so nothing moves when the bar comes.
    <div
      data-slot="service-banner"
      className="flex min-h-12 shrink-0 items-center border-b bg-muted px-4 py-2 text-sm text-foreground"
    >
      <span className="font-medium">{UNREACHABLE_TEXT}</span>
    </div>
  );
}

// The bar's code (its button and their styling) loads only when the service is away.
const ServiceBannerBar = lazy(() =>
  import("./ServiceBannerBar").then(
    (module) => ({ default: module.ServiceBannerBar }),
    () => ({ default: PlainBar }),
  ),
);

/**
 * One calm line at the top of the window while the service does not answer,
 * in place of a failure notification per call. It goes by itself when the
 * service answers again; "Retry now" checks at once.
 */
export function ServiceBanner() {
  const { reachable, nextTryAt } = useServiceReachability();
  const [wasAway, setWasAway] = useState(false);
  useEffect(() => {
    if (!reachable) setWasAway(true);
  }, [reachable]);

  return (
    <>
      {/* Mounted from the start so that assistive technology hears each change. */}
      <p role="status" className="sr-only">
        {reachable ? (wasAway ? RECONNECTED_TEXT : "") : UNREACHABLE_TEXT}
      </p>
      {reachable ? null : (
        <Suspense fallback={<PlainBar />}>
          <ServiceBannerBar nextTryAt={nextTryAt} />
        </Suspense>
      )}
    </>
  );
}
