import type { Editor } from "@tiptap/core";

export interface ImageAttributes {
  src: string | null;
  alt: string | null;
  title: string | null;
  width: number | null;
  height: number | null;
}

/** Attribute writes of the view itself; a finished resize is the only one that can be undone. */
export function writeAttributes(
  editor: Editor,
  getPos: () => number | undefined,
  attributes: Partial<ImageAttributes>,
  undoable: boolean,
): void {
  const pos = getPos();
  if (typeof pos !== "number" || editor.isDestroyed) return;
  const node = editor.state.doc.nodeAt(pos);
  if (!node || node.type.name !== "image") return;
  const tr = editor.state.tr.setNodeMarkup(pos, undefined, { ...node.attrs, ...attributes });
  if (!undoable) tr.setMeta("addToHistory", false);
  editor.view.dispatch(tr);
}
