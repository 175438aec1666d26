import { useSyncExternalStore } from "react";
import { dismissToast, toast, ToastStore } from "./toast-store";

/** The current toasts, re-rendering the caller on every change, with `toast` and `dismiss`. */
export function useToast() {
  const state = useSyncExternalStore(ToastStore.subscribe, ToastStore.getState, ToastStore.getState);
  return { ...state, toast, dismiss: dismissToast };
}
