import { useSyncExternalStore } from "react";

/** Wide mode starts at this width; below it the sidebar is a drawer. */
export const WIDE_MODE_QUERY = "(min-width: 1024px)";

function wideQuery(): MediaQueryList | null {
  return typeof window !== "undefined" && window.matchMedia ? window.matchMedia(WIDE_MODE_QUERY) : null;
}

function subscribe(onChange: () => void): () => void {
  const query = wideQuery();
  query?.addEventListener("change", onChange);
  return () => query?.removeEventListener("change", onChange);
}

/** True while the window is narrower than 1024 px; follows resizes across that width. */
export function useIsMobile(): boolean {
  return useSyncExternalStore(
    subscribe,
    () => !(wideQuery()?.matches ?? true),
    () => false,
  );
}
