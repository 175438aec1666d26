import type { Editor } from "@tiptap/core";

/**
 * Pictures one document fetches because they were typed or pasted. A paste of a page full of
 * pictures fetches this many; the others wait for "Load picture" like stored ones.
 */
export const MOST_PICTURES_FETCHED_UNCLICKED = 20;

interface Asks {
  sources: Set<string>;
  granted: number;
}

const asksOf = new WeakMap<Editor, Asks>();

function asks(editor: Editor): Asks {
  let found = asksOf.get(editor);
  if (!found) {
    found = { sources: new Set(), granted: 0 };
    asksOf.set(editor, found);
  }
  return found;
}

/** The person put a picture of this address into the document (typing rule, paste). */
export function noteAskedPicture(editor: Editor, src: string): void {
  asks(editor).sources.add(src);
}

/**
 * Whether a block showing `src` may fetch it without a click: the person asked for that
 * address in this editor, and the document has not used up its allowance. Each yes uses one.
 */
export function takeUnclickedFetch(editor: Editor, src: string): boolean {
  const found = asks(editor);
  if (!found.sources.has(src) || found.granted >= MOST_PICTURES_FETCHED_UNCLICKED) return false;
  found.granted += 1;
  return true;
}
