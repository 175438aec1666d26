import { useEffect, useState } from "react";
import { CloudOff } from "lucide-react";
import { Button } from "@/ui/Button";
import { serviceReachability, useServiceReachability } from "./reachability";

export const UNREACHABLE_TEXT = "Can't reach the Tamiro service. Retrying…";
export const RECONNECTED_TEXT = "Connected to the Tamiro service again.";

/** Whole seconds until `at`, counted down once a second; null without a time. */
function useSecondsUntil(at: number | null): number | null {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (at === null) return;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [at]);
  return at === null ? null : Math.max(0, Math.ceil((at - now) / 1000));
}

function NextTry({ at }: { at: number | null }) {
  const seconds = useSecondsUntil(at);
  return <span className="tabular-nums">{seconds === null ? "Trying now…" : `Next try in ${seconds} s`}</span>;
}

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
        <div
          data-slot="service-banner"
          className="flex shrink-0 flex-wrap items-center gap-x-3 gap-y-1 border-b bg-muted px-4 py-2 text-sm text-foreground"
        >
          <CloudOff aria-hidden="true" className="size-4 shrink-0" />
          <span className="font-medium">{UNREACHABLE_TEXT}</span>
          <NextTry at={nextTryAt} />
          <Button variant="outline" size="sm" className="ml-auto" onClick={() => serviceReachability.retryNow()}>
            Retry now
          </Button>
        </div>
      )}
    </>
  );
}
