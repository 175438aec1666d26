import type { Node as ProseMirrorNode } from "@tiptap/pm/model";
import type { Decoration, NodeView } from "@tiptap/pm/view";
import { isHiddenPicture, MOST_PICTURES_SHOWN } from "./shown-pictures";

const NOTE = `Picture not shown: a description shows its first ${MOST_PICTURES_SHOWN} pictures`;

/**
 * A picture block past the document's first `MOST_PICTURES_SHOWN`: one element that fetches
 * and decodes nothing. Its note is drawn by the style sheet, not held as text: with content
 * inside, each of thousands of such non-editable blocks costs Chromium time on every frame
 * while the selection lies after them. Once enough blocks before it are removed, it makes way
 * for a full view.
 */
export class HiddenPictureView implements NodeView {
  dom: HTMLElement;

  constructor(private node: ProseMirrorNode) {
    this.dom = document.createElement("div");
    this.dom.className =
      "image-block mx-auto my-2.5 w-fit max-w-full rounded-md border border-dashed border-border bg-muted/40 px-3 py-2 text-center text-sm text-muted-foreground before:content-[attr(data-note)]";
    this.dom.dataset.imageStatus = "hidden";
    this.dom.dataset.note = NOTE;
    this.dom.setAttribute("role", "img");
    this.dom.setAttribute("aria-label", NOTE);
  }

  update(node: ProseMirrorNode, decorations: readonly Decoration[]): boolean {
    if (node.type !== this.node.type || !isHiddenPicture(decorations)) return false;
    this.node = node;
    return true;
  }

  ignoreMutation(): boolean {
    return true;
  }
}
