import type { Node as ProseMirrorNode, NodeType } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";

/**
 * Picture blocks of one document that get their full view. Each full view costs the page a
 * few milliseconds to set up, so a description of thousands of pictures would hold the window
 * for seconds; blocks after these show a short note instead.
 */
export const MOST_PICTURES_SHOWN = 40;

const HIDDEN = { pictureHidden: true };

function hiddenPictures(doc: ProseMirrorNode, type: NodeType): DecorationSet {
  const decorations: Decoration[] = [];
  let seen = 0;
  doc.descendants((node, pos) => {
    if (node.type === type && ++seen > MOST_PICTURES_SHOWN) {
      decorations.push(Decoration.node(pos, pos + node.nodeSize, {}, HIDDEN));
    }
    return !node.isLeaf;
  });
  return decorations.length === 0 ? DecorationSet.empty : DecorationSet.create(doc, decorations);
}

/**
 * Marks the picture blocks after the document's first `MOST_PICTURES_SHOWN` with a node
 * decoration, so their views change when blocks before them come or go.
 */
export function shownPicturesPlugin(type: NodeType): Plugin<DecorationSet> {
  const plugin: Plugin<DecorationSet> = new Plugin({
    key: new PluginKey("shownPictures"),
    state: {
      init: (_config, state) => hiddenPictures(state.doc, type),
      apply: (tr, previous) => (tr.docChanged ? hiddenPictures(tr.doc, type) : previous),
    },
    props: { decorations: (state) => plugin.getState(state) },
  });
  return plugin;
}

/** Whether a block with these decorations shows the note instead of its picture. */
export function isHiddenPicture(decorations: readonly Decoration[]): boolean {
  return decorations.some((decoration) => (decoration.spec as Partial<typeof HIDDEN>).pictureHidden === true);
}
