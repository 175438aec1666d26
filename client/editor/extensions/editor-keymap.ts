import { Extension } from "@tiptap/core";
import { Plugin, PluginKey } from "@tiptap/pm/state";

const enterKey = new PluginKey<boolean>("enterDropsMarks");

/**
 * Shortcuts of the editor beyond those of the node and mark extensions, and the rule that a
 * new block started with Enter continues without the marks (bold, colour, …) active before it.
 */
export const EditorKeymap = Extension.create({
  name: "editorKeymap",
  priority: 1000,

  addStorage() {
    return { enterPressed: false };
  },

  addKeyboardShortcuts() {
    return {
      "Mod-\\": () => this.editor.chain().focus().unsetAllMarks().run(),
      "Mod-Alt--": () => this.editor.chain().focus().setHorizontalRule().run(),
      Escape: () => {
        const { selection } = this.editor.state;
        if (selection.empty) return false;
        return this.editor.commands.setTextSelection(selection.to);
      },
      Enter: () => {
        // Marks are dropped after whichever Enter handler runs next (list, code block, split).
        this.storage.enterPressed = !this.editor.isActive("codeBlock");
        return false;
      },
    };
  },

  addProseMirrorPlugins() {
    const storage = this.storage as { enterPressed: boolean };
    return [
      new Plugin({
        key: enterKey,
        props: {
          handleKeyDown: (_view, event) => {
            if (event.key !== "Enter") storage.enterPressed = false;
            return false;
          },
        },
        appendTransaction: (transactions, _oldState, newState) => {
          if (!storage.enterPressed) return null;
          storage.enterPressed = false;
          if (!transactions.some((tr) => tr.docChanged)) return null;
          return newState.tr.setStoredMarks([]);
        },
      }),
    ];
  },
});
