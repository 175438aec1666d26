import type { EditorView } from "@tiptap/pm/view";

/** Document positions at the top and bottom of the part of the editor on screen. */
export interface Viewport {
  from: number;
  to: number;
}

/** Lines decorated beyond the visible ones, so scrolling rarely shows undrawn code. */
export const MARGIN_LINES = 15;

/** The visible document range, or null when the editor is not on screen or cannot be measured. */
export function visibleRange(view: EditorView): Viewport | null {
  const dom = view.dom as HTMLElement;
  if (!dom.isConnected) return null;
  const rect = dom.getBoundingClientRect();
  let top = Math.max(rect.top, 0);
  let bottom = Math.min(rect.bottom, window.innerHeight);
  for (let element = dom.parentElement; element; element = element.parentElement) {
    if (/(auto|scroll|hidden)/.test(getComputedStyle(element).overflowY)) {
      const clip = element.getBoundingClientRect();
      top = Math.max(top, clip.top);
      bottom = Math.min(bottom, clip.bottom);
    }
  }
  if (bottom - top < 2 || rect.width < 2) return null;
  const left = rect.left + Math.min(rect.width / 2, 40);
  try {
    const from = view.posAtCoords({ left, top: top + 1 })?.pos ?? 0;
    const to = view.posAtCoords({ left, top: bottom - 1 })?.pos ?? view.state.doc.content.size;
    return { from: Math.min(from, to), to: Math.max(from, to) };
  } catch {
    return null;
  }
}

/** Offsets of `text` to decorate: the visible part widened by the margin lines on each side. */
export function decoratedWindow(text: string, visibleFrom: number, visibleTo: number): [number, number] {
  let start = Math.max(0, Math.min(visibleFrom, text.length));
  for (let line = 0; line <= MARGIN_LINES && start > 0; line += 1) {
    const previous = text.lastIndexOf("\n", start - 1);
    start = previous === -1 ? 0 : previous;
  }
  let end = Math.max(start, Math.min(visibleTo, text.length));
  for (let line = 0; line <= MARGIN_LINES && end < text.length; line += 1) {
    const next = text.indexOf("\n", end + 1);
    end = next === -1 ? text.length : next;
  }
  return [start, end];
}
