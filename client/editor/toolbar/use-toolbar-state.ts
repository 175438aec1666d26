import type { Editor } from "@tiptap/core";
import { useEditorState } from "@tiptap/react";

/** What the toolbar draws: active formats and the actions that can apply at the selection. */
export function useToolbarState(editor: Editor) {
  return useEditorState({
    editor,
    selector: ({ editor: current }) => {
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
    },
  });
}

export type ToolbarState = ReturnType<typeof useToolbarState>;
