import type { Editor, JSONContent } from "@tiptap/core";

/** The HTML text the editor yields and reads; the empty text for a document without text. */
export type DescriptionHtml = string;

export type EditorOutputKind = "html" | "json" | "text";

export function descriptionHtmlOf(editor: Editor): DescriptionHtml {
  return editor.state.doc.textContent.length === 0 ? "" : editor.getHTML();
}

export function editorOutput(editor: Editor, kind: "html" | "text"): string;
export function editorOutput(editor: Editor, kind: "json"): JSONContent;
export function editorOutput(editor: Editor, kind: EditorOutputKind): string | JSONContent;
export function editorOutput(editor: Editor, kind: EditorOutputKind): string | JSONContent {
  if (kind === "json") return editor.getJSON();
  if (kind === "text") return editor.getText();
  return descriptionHtmlOf(editor);
}
