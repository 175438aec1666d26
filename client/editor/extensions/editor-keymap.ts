import { Extension, type Editor } from "@tiptap/core";

/** "```lang" or "~~~" typed at the start of a block: Enter belongs to the code block rule. */
function atCodeFence(editor: Editor): boolean {
  const { $from, empty } = editor.state.selection;
  if (!empty || $from.parent.type.name !== "paragraph") return false;
  return /^(```|~~~)([a-z]+)?$/.test($from.parent.textBetween(0, $from.parentOffset));
}

/**
 * Shortcuts of the editor beyond those of the node and mark extensions. Enter is taken over so
 * that the new block continues without the marks (bold, colour, …) active before it.
 */
export const EditorKeymap = Extension.create({
  name: "editorKeymap",
  priority: 1000,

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
        if (this.editor.isActive("codeBlock") || atCodeFence(this.editor)) return false;
        const handled = this.editor.commands.first(({ commands }) => [
          () => commands.splitListItem("listItem"),
          () => commands.createParagraphNear(),
          () => commands.liftEmptyBlock(),
          () => commands.splitBlock({ keepMarks: false }),
        ]);
        if (handled) this.editor.view.dispatch(this.editor.state.tr.setStoredMarks([]));
        return handled;
      },
    };
  },
});
