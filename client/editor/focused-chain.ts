import type { ChainedCommands, Editor } from "@tiptap/core";

/**
 * The editor's command chain, with the editor focused at once. Tiptap's own
 * focus command focuses once more on a later animation frame, which WebKit can
 * run half a second late: by then the user has opened a menu or moved to
 * another field, and that late focus would take it away from them.
 */
export function focusedChain(editor: Editor): ChainedCommands {
  editor.view.focus();
  return editor.chain();
}
