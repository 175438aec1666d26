import { useSyncExternalStore } from "react";
import { dismissToast, getToastState, subscribeToToasts, toast } from "./toast-store";

/** The current toasts, re-rendering the caller on every change, with `toast` and `dismiss`. */
export function useToast() {
  const state = useSyncExternalStore(subscribeToToasts, getToastState, getToastState);
  return { ...state, toast, dismiss: dismissToast };
}
