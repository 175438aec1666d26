import type { Node as ProseMirrorNode } from "@tiptap/pm/model";

/** Text nodes at least this long get the plain cut below. */
export const LONG_TEXT = 4096;

type TextNode = ProseMirrorNode & { text: string; withText(text: string): TextNode };

// ProseMirror's text nodes intern each piece they cut off (so small pieces do not keep a large string
// alive), which hashes and copies the piece. Drawing decorations, the view cuts a text node at every
// decoration boundary, each time keeping the whole rest of the node: the highlighted lines of a long
// code block then cost the block's length per token on every keystroke. Long text nodes of code
// blocks get a cut that only slices; the pieces it makes live no longer than the view's copy of them.
function slicingCut(this: TextNode, from = 0, to = this.text.length): TextNode {
  if (from === 0 && to === this.text.length) return this;
  return withSlicingCut(this.withText(this.text.slice(from, to)));
}

function withSlicingCut(node: TextNode): TextNode {
  if (node.text.length >= LONG_TEXT && !Object.prototype.hasOwnProperty.call(node, "cut")) {
    Object.defineProperty(node, "cut", { value: slicingCut, configurable: true });
  }
  return node;
}

/** Gives the long text nodes of `block` the plain cut. */
export function giveSlicingCut(block: ProseMirrorNode): void {
  if (block.content.size < LONG_TEXT) return;
  block.forEach((child) => {
    if (child.isText) withSlicingCut(child as TextNode);
  });
}
