import type { Editor } from "@tiptap/core";
import type { EditorState } from "@tiptap/pm/state";
import { useEditorState } from "@tiptap/react";
import { useRef } from "react";

function toolbarState(current: Editor) {
  const inCode = current.isActive("codeBlock");
  const can = current.can();
  return {
    inCode,
    headingLevel: ([1, 2, 3, 4, 5, 6] as const).find((level) => current.isActive("heading", { level })) ?? null,
    paragraph: current.isActive("paragraph"),
    bold: current.isActive("bold"),
    italic: current.isActive("italic"),
    strike: current.isActive("strike"),
    code: current.isActive("code"),
    canBold: !inCode && can.toggleBold(),
    canItalic: !inCode && can.toggleItalic(),
    canStrike: !inCode && can.toggleStrike(),
    canCode: !inCode && can.toggleCode(),
    canClear: !inCode && can.unsetAllMarks(),
    color: (current.getAttributes("textStyle").color as string | undefined) ?? null,
    orderedList: current.isActive("orderedList"),
    bulletList: current.isActive("bulletList"),
    link: current.isActive("link"),
    codeBlock: inCode,
    blockquote: current.isActive("blockquote"),
  };
}

/**
 * All the toolbar's state depends on at a caret: the blocks around it and the marks typing there
 * would get. Typing keeps it the same, so a keystroke need not ask every command whether it could
 * run. Null for a selection of some length, which is read afresh each time.
 */
function caretContext(state: EditorState): string | null {
  const { selection } = state;
  if (!selection.empty) return null;
  const { $from } = selection;
  const parts: string[] = [];
  for (let depth = $from.depth; depth > 0; depth -= 1) {
    const node = $from.node(depth);
    parts.push(node.type.name, JSON.stringify(node.attrs));
  }
  parts.push(state.storedMarks ? "stored marks" : "marks");
  for (const mark of state.storedMarks ?? $from.marks()) parts.push(mark.type.name, JSON.stringify(mark.attrs));
  return parts.join("\u0000");
}

/** What the toolbar draws: active formats and the actions that can apply at the selection. */
export function useToolbarState(editor: Editor) {
  const last = useRef<{ context: string; state: ReturnType<typeof toolbarState> } | null>(null);
  return useEditorState({
    editor,
    selector: ({ editor: current }) => {
      const context = caretContext(current.state);
      if (context !== null && last.current?.context === context) return last.current.state;
      const state = toolbarState(current);
      last.current = context === null ? null : { context, state };
      return state;
    },
  });
}

export type ToolbarState = ReturnType<typeof useToolbarState>;
