/**
 * What the toasts' region looks like and answers to, shared by the small
 * stand-in mounted at start and the full viewport loaded with the first toast.
 * Kept free of imports so that the stand-in costs the start next to nothing.
 */
export const TOAST_HOTKEY = ["F8"];

/** The region's accessible name, as the full viewport spells it out from its label and hotkey. */
export const TOAST_REGION_LABEL = `Notifications (${TOAST_HOTKEY.join("+")})`;

/** Spans the top of narrow windows; from 640px on it sits in the bottom right corner. */
export const TOAST_VIEWPORT_CLASS =
  "fixed top-0 z-[100] flex max-h-screen w-full flex-col-reverse p-4 outline-none " +
  "sm:top-auto sm:right-0 sm:bottom-0 sm:flex-col md:max-w-[420px]";

export const isToastHotkey = (event: KeyboardEvent) => TOAST_HOTKEY.every((key) => event.code === key);
