import { useEffect } from "react";

/** Cancels every context menu of the document: a right click anywhere does nothing. */
export function useNoContextMenu(): void {
  useEffect(() => {
    const cancel = (event: Event) => event.preventDefault();
    document.addEventListener("contextmenu", cancel);
    return () => document.removeEventListener("contextmenu", cancel);
  }, []);
}
