import { useRef } from "react";

/**
 * `onCloseAutoFocus` of a menu or pop-over whose choices move the focus on
 * themselves (into the editor, into a dialog): the focus returns to the
 * trigger only when nothing has taken it, as after Escape.
 */
export function returnFocusUnlessTaken(event: Event): void {
  const focused = document.activeElement;
  if (focused && focused !== document.body) event.preventDefault();
}

/** What opened a dialog: the focused control, or for an item of a menu, the menu's trigger. */
function openerOf(focused: Element | null): HTMLElement | null {
  if (!(focused instanceof HTMLElement) || focused === document.body) return null;
  const menu = focused.closest('[role="menu"]');
  if (!menu) return focused;
  const trigger = menu.getAttribute("aria-labelledby");
  return trigger ? document.getElementById(trigger) : null;
}

/**
 * For a dialog that may open without a trigger of its own (from a menu item,
 * a shortcut, a row): `onOpenAutoFocus` notes what opened it, and
 * `onCloseAutoFocus` hands the focus back there while it is still on the page.
 */
export function useFocusReturn() {
  const opener = useRef<HTMLElement | null>(null);
  return {
    noteOpener: () => {
      opener.current = openerOf(document.activeElement);
    },
    returnFocus: (event: Event) => {
      const target = opener.current;
      opener.current = null;
      if (!target?.isConnected) return;
      event.preventDefault();
      target.focus();
    },
  };
}
