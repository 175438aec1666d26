import type { ReactElement, ReactNode } from "react";

export const TOAST_LIMIT = 1;
/** Time between closing a toast and deleting it from the list (about 16.7 minutes). */
export const TOAST_REMOVE_DELAY = 1_000_000;

export type ToastVariant = "default" | "destructive";

/** What a caller gives `toast`; further fields are passed on to the toast element unchanged. */
export interface ToastFields {
  title?: ReactNode;
  description?: ReactNode;
  variant?: ToastVariant;
  action?: ReactElement;
  /** Milliseconds before the toast closes by itself; the provider's default when absent. */
  duration?: number;
  [field: string]: unknown;
}

export interface ToastRecord extends ToastFields {
  id: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

export interface ToastState {
  /** Newest first; never longer than TOAST_LIMIT. */
  toasts: ToastRecord[];
}

export type ToastAction =
  | { type: "ADD_TOAST"; toast: ToastRecord }
  | { type: "UPDATE_TOAST"; toast: Partial<ToastRecord> & { id: string } }
  | { type: "DISMISS_TOAST"; toastId?: string }
  | { type: "REMOVE_TOAST"; toastId?: string };

/** The pure state change of each action; removal timers are the dispatcher's business. */
export function toastReducer(state: ToastState, action: ToastAction): ToastState {
  switch (action.type) {
    case "ADD_TOAST":
      return { toasts: [action.toast, ...state.toasts].slice(0, TOAST_LIMIT) };
    case "UPDATE_TOAST":
      return {
        toasts: state.toasts.map((t) => (t.id === action.toast.id ? { ...t, ...action.toast } : t)),
      };
    case "DISMISS_TOAST":
      return {
        toasts: state.toasts.map((t) =>
          action.toastId === undefined || t.id === action.toastId ? { ...t, open: false } : t,
        ),
      };
    case "REMOVE_TOAST":
      return {
        toasts: action.toastId === undefined ? [] : state.toasts.filter((t) => t.id !== action.toastId),
      };
  }
}

type Listener = (state: ToastState) => void;

let state: ToastState = { toasts: [] };
const listeners: Listener[] = [];
const removalTimers = new Map<string, ReturnType<typeof setTimeout>>();

function scheduleRemoval(toastId: string): void {
  if (removalTimers.has(toastId)) return;
  const timer = setTimeout(() => {
    removalTimers.delete(toastId);
    dispatch({ type: "REMOVE_TOAST", toastId });
  }, TOAST_REMOVE_DELAY);
  removalTimers.set(toastId, timer);
}

export function dispatch(action: ToastAction): void {
  if (action.type === "DISMISS_TOAST") {
    if (action.toastId !== undefined) scheduleRemoval(action.toastId);
    else state.toasts.forEach((t) => scheduleRemoval(t.id));
  }
  state = toastReducer(state, action);
  for (const listener of listeners) listener(state);
}

export function getToastState(): ToastState {
  return state;
}

/** Registers a listener for every change; returns the call that removes it. */
export function subscribeToToasts(listener: Listener): () => void {
  listeners.push(listener);
  return () => {
    const index = listeners.indexOf(listener);
    if (index >= 0) listeners.splice(index, 1);
  };
}

/** The client-wide notification state: read it, follow it, change it. */
export const ToastStore = {
  getState: getToastState,
  subscribe: subscribeToToasts,
  dispatch,
};

let counter = 0;
function nextId(): string {
  counter = (counter + 1) % Number.MAX_SAFE_INTEGER;
  return counter.toString();
}

/** Closes one toast by id, or every toast. */
export function dismissToast(toastId?: string): void {
  dispatch({ type: "DISMISS_TOAST", toastId });
}

/** Shows a notification; at most one is shown at a time, a new one replaces the last. */
export function toast(fields: ToastFields) {
  const id = nextId();
  const dismiss = () => dismissToast(id);
  const update = (changes: ToastFields) => dispatch({ type: "UPDATE_TOAST", toast: { ...changes, id } });
  dispatch({
    type: "ADD_TOAST",
    toast: {
      ...fields,
      id,
      open: true,
      onOpenChange: (open) => {
        if (!open) dismiss();
      },
    },
  });
  return { id, dismiss, update };
}
