import { useEffect, useState } from "react";

/** How long a screen waits quietly before it says that it is still waiting. */
export const STILL_LOADING_AFTER_MS = 10_000;

/** True once `active` has held for `after` milliseconds without a break. */
export function useTakingLong(active: boolean, after = STILL_LOADING_AFTER_MS): boolean {
  const [long, setLong] = useState(false);
  useEffect(() => {
    setLong(false);
    if (!active) return;
    const timer = setTimeout(() => setLong(true), after);
    return () => clearTimeout(timer);
  }, [active, after]);
  return active && long;
}

/**
 * A screen's placeholder while its first answer is on the way: empty at
 * first, so quick answers do not flash a text, then "Still loading…".
 * `className` sizes and spaces it (default: 2 rem of padding); it is kept
 * free of class merging, as the first screens use it.
 */
export function StillLoading({ className = "p-8" }: { className?: string }) {
  const long = useTakingLong(true);
  return (
    <div
      role="status"
      data-slot="still-loading"
      className={`flex items-center justify-center text-sm text-muted-foreground ${className}`}
    >
      {long ? "Still loading…" : null}
    </div>
  );
}
