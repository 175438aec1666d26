import { useEffect, useRef, useState, useSyncExternalStore, type RefObject } from "react";
import { ToastStore } from "./toast-store";
import { isToastHotkey, TOAST_REGION_LABEL, TOAST_VIEWPORT_CLASS } from "./toast-region";
import type { Toaster as LoadedToaster } from "./Toaster";

const hasToasts = () => ToastStore.getState().toasts.length > 0;

/**
 * The empty region as the full viewport draws it: named, reached with the
 * hotkey, and letting the pointer through to what lies beneath.
 */
function ToastRegionStandIn({ list }: { list: RefObject<HTMLOListElement | null> }) {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (isToastHotkey(event)) list.current?.focus();
    };
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, [list]);
  return (
    <div
      role="region"
      aria-label={TOAST_REGION_LABEL}
      data-radix-aria-hidden-exclude=""
      tabIndex={-1}
      style={{ pointerEvents: "none" }}
    >
      <ol ref={list} tabIndex={-1} className={TOAST_VIEWPORT_CLASS} />
    </div>
  );
}

/**
 * The toasts' place. Its region is there from the start, as a small stand-in;
 * the toasts' own code loads with the first notification, since most starts
 * show none, and then takes the stand-in's place for good, so a closing toast
 * can finish its exit. A focus resting in the stand-in moves over with it.
 */
export function DeferredToaster() {
  const wanted = useSyncExternalStore(ToastStore.subscribe, hasToasts, hasToasts);
  const [loaded, setLoaded] = useState<{ Toaster: typeof LoadedToaster; focusRegion: boolean }>();
  const standInList = useRef<HTMLOListElement>(null);

  useEffect(() => {
    if (!wanted || loaded) return;
    let current = true;
    void import("./Toaster").then(({ Toaster }) => {
      if (!current) return;
      const focusRegion = standInList.current !== null && standInList.current === document.activeElement;
      setLoaded({ Toaster, focusRegion });
    });
    return () => {
      current = false;
    };
  }, [wanted, loaded]);

  if (!loaded) return <ToastRegionStandIn list={standInList} />;
  const { Toaster, focusRegion } = loaded;
  return <Toaster focusRegion={focusRegion} />;
}
