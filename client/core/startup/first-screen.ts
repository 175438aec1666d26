import { useEffect } from "react";

/** The performance mark set once the first usable screen has been painted. */
export const FIRST_SCREEN_MARK = "tamiro:first-screen";

// One mark per page load: the first screen that gets there names it.
let marked = false;

/**
 * Marks the first usable screen of this page load once `ready` (the screen
 * rendered with its data) and the frame showing it has been painted: the
 * animation frame callback runs before that paint, the task queued from it
 * after. A screen that goes away before then marks nothing.
 */
export function useFirstScreen(name: string, ready: boolean): void {
  useEffect(() => {
    if (!ready || marked) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => {
        if (marked) return;
        marked = true;
        performance.mark(FIRST_SCREEN_MARK, { detail: { screen: name } });
        console.info(`Tamiro first screen: ${name}`);
      }, 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      if (timer !== undefined) clearTimeout(timer);
    };
  }, [name, ready]);
}
