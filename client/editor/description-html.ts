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

function serialized(block: ProseMirrorNode): string {
  let serializer = serializers.get(block.type.schema);
  if (!serializer) {
    serializer = DOMSerializer.fromSchema(block.type.schema);
    serializers.set(block.type.schema, serializer);
  }
  scratch ??= document.implementation.createHTMLDocument();
  const container = scratch.createElement("div");
  container.appendChild(serializer.serializeNode(block, { document: scratch }));
  return container.innerHTML;
}

// A code block is its markup around one unmarked text. That markup is written once per set of
// attributes (typing keeps the attributes object), and each keystroke only escapes the text,
// instead of building and writing out a DOM copy of a block that may hold thousands of lines.
const MARKER = "\uE000";
const codeMarkup = new WeakMap<object, [string, string] | null>();

function codeBlockHtml(block: ProseMirrorNode): string | null {
  const text = block.firstChild;
  if (block.type.whitespace !== "pre" || block.childCount !== 1 || !text?.isText || text.marks.length > 0) return null;
  let markup = codeMarkup.get(block.attrs);
  if (markup === undefined) {
    const html = serialized(block.type.create(block.attrs, block.type.schema.text(MARKER)));
    const parts = html.split(MARKER);
    markup = parts.length === 2 ? [parts[0]!, parts[1]!] : null;
    codeMarkup.set(block.attrs, markup);
  }
  return markup && markup[0] + escapeText(text.text ?? "") + markup[1];
}

/** Text escaped as the HTML serialisation escapes a text node's data. */
function escapeText(text: string): string {
  return text.replace(/[&<>\u00A0]/g, (char) =>
    char === "&" ? "&amp;" : char === "<" ? "&lt;" : char === ">" ? "&gt;" : "&nbsp;",
  );
}

function htmlOf(block: ProseMirrorNode): string {
  let html = blockHtml.get(block);
  if (html === undefined) {
    html = codeBlockHtml(block) ?? serialized(block);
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
