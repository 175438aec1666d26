import { useEffect, useState } from "react";
import { CloudOff } from "lucide-react";
import { Button } from "@/ui/Button";
import { serviceReachability } from "./reachability";
import { UNREACHABLE_TEXT } from "./service-texts";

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

/** The banner's line: what is wrong, when the next check is, and a way to check at once. */
export function ServiceBannerBar({ nextTryAt }: { nextTryAt: number | null }) {
  return (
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
  );
}
