import type { Editor, JSONContent } from "@tiptap/core";
import { DOMSerializer, type Node as ProseMirrorNode, type Schema } from "@tiptap/pm/model";

/** The HTML text the editor yields and reads; the empty text for a document without text. */
export type DescriptionHtml = string;

export type EditorOutputKind = "html" | "json" | "text";

// Document nodes never change: a block that a change left alone is the same object in the new
// document, so its HTML is written once and reused. Long documents then cost one block per
// keystroke instead of all of them.
const blockHtml = new WeakMap<ProseMirrorNode, string>();
const serializers = new WeakMap<Schema, DOMSerializer>();
let scratch: Document | null = null;

function htmlOf(block: ProseMirrorNode): string {
  let html = blockHtml.get(block);
  if (html === undefined) {
    let serializer = serializers.get(block.type.schema);
    if (!serializer) {
      serializer = DOMSerializer.fromSchema(block.type.schema);
      serializers.set(block.type.schema, serializer);
    }
    scratch ??= document.implementation.createHTMLDocument();
    const container = scratch.createElement("div");
    container.appendChild(serializer.serializeNode(block, { document: scratch }));
    html = container.innerHTML;
    blockHtml.set(block, html);
  }
  return html;
}

/** The document written as HTML, the same text as the editor's own `getHTML`. */
export function documentHtml(doc: ProseMirrorNode): string {
  let html = "";
  doc.forEach((block) => {
    html += htmlOf(block);
  });
  return html;
}

export function descriptionHtmlOf(editor: Editor): DescriptionHtml {
  return editor.state.doc.textContent.length === 0 ? "" : documentHtml(editor.state.doc);
}

export function editorOutput(editor: Editor, kind: "html" | "text"): string;
export function editorOutput(editor: Editor, kind: "json"): JSONContent;
export function editorOutput(editor: Editor, kind: EditorOutputKind): string | JSONContent;
export function editorOutput(editor: Editor, kind: EditorOutputKind): string | JSONContent {
  if (kind === "json") return editor.getJSON();
  if (kind === "text") return editor.getText();
  return descriptionHtmlOf(editor);
}
