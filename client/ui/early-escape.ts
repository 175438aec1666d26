import type { KeyboardEvent } from "react";

/**
 * `onKeyDown` of a dialog's or drawer's panel: Escape closes it from the moment
 * it opens. The panel's own Escape listener starts a render after the focus has
 * moved in, so an Escape pressed at once (or on a busy machine) would otherwise
 * do nothing. An Escape already taken, by that listener or by a tooltip or
 * toast above the panel, is left alone.
 */
export function closeOnEarlyEscape(close: () => void) {
  return (event: KeyboardEvent) => {
    if (event.key !== "Escape" || event.defaultPrevented || event.nativeEvent.isComposing) return;
    event.preventDefault();
    close();
  };
}
