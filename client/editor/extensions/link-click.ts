import { Extension, getMarkRange } from "@tiptap/core";
import { Plugin, PluginKey, TextSelection } from "@tiptap/pm/state";

/**
 * Links inside the editor never navigate: a click selects the whole link instead (the editable
 * editor does this through the link extension; this covers the read-only one too).
 */
export const LinkClick = Extension.create({
  name: "linkClick",

  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: new PluginKey("linkClick"),
        props: {
          handleDOMEvents: {
            click: (view, event) => {
              const target = event.target instanceof Element ? event.target.closest("a") : null;
              if (target && view.dom.contains(target)) event.preventDefault();
              return false;
            },
          },
          handleClick: (view, pos, event) => {
            if (view.editable || event.button !== 0) return false;
            const linkType = view.state.schema.marks.link;
            if (!linkType) return false;
            const range = getMarkRange(view.state.doc.resolve(pos), linkType);
            if (!range) return false;
            view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, range.from, range.to)));
            return true;
          },
        },
      }),
    ];
  },
});
