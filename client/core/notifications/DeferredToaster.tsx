import { lazy, Suspense, useState, useSyncExternalStore } from "react";
import { ToastStore } from "./toast-store";

const Toaster = lazy(async () => ({ default: (await import("./Toaster")).Toaster }));

const hasToasts = () => ToastStore.getState().toasts.length > 0;

/**
 * The toasts' place, whose code loads with the first notification: most starts
 * show none. Once loaded it stays, so a closing toast can finish its exit.
 */
export function DeferredToaster() {
  const wanted = useSyncExternalStore(ToastStore.subscribe, hasToasts, hasToasts);
  const [loaded, setLoaded] = useState(wanted);
  if (wanted && !loaded) setLoaded(true);
  return loaded ? (
    <Suspense fallback={null}>
      <Toaster />
    </Suspense>
  ) : null;
}
