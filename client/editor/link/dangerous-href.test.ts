import { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { documentHtml } from "../description-html";
import { editorExtensions } from "../extensions/editor-extensions";
import { isDangerousHref } from "./dangerous-href";
import { linkFormSchema } from "./link-form";

let editor: Editor | undefined;
afterEach(() => {
  editor?.destroy();
  editor = undefined;
});

const KEPT = [
  "https://example.com/a?b=c",
  "http://example.com",
  "mailto:team@example.com",
  "tel:+4930123",
  "ftp://files.example.com/report.pdf",
  "sftp://files.example.com/report.pdf",
  "ssh://git@example.com/repo",
  "tamiro://projects/7",
  "https://example.com/?next=javascript:alert(1)",
];

const DANGEROUS = [
  "javascript:alert(1)",
  "JaVaScRiPt:alert(1)",
  " javascript:alert(1)",
  "java\tscript:alert(1)",
  "java\nscript:alert(1)",
  "\u0001javascript:alert(1)",
  "&#106;avascript:alert(1)",
  "&#x6A;avascript&colon;alert(1)",
  "javascript&#58;alert(1)",
  "&amp;#106;avascript:alert(1)",
  "data:text/html,<script>alert(1)</script>",
  "DATA:image/svg+xml;base64,PHN2Zz4=",
  "vbscript:msgbox(1)",
  "VBScript:msgbox(1)",
];

function load(href: string): string {
  const attribute = href.replace(/&/g, "&amp;").replace(/"/g, "&quot;");
  editor = new Editor({
    element: document.createElement("div"),
    extensions: editorExtensions({ placeholder: "", notify: () => undefined }),
    content: `<p class="text-node"><a class="link" href="${attribute}">link</a></p>`,
  });
  const html = documentHtml(editor.state.doc);
  editor.destroy();
  editor = undefined;
  return html;
}

const formAccepts = (url: string) => linkFormSchema.safeParse({ url, text: "", openInNewTab: false }).success;

describe("link addresses", () => {
  it.each(KEPT)("keeps %s through loading, saving and the link form", (href) => {
    expect(isDangerousHref(href)).toBe(false);
    expect(load(href)).toContain(`href="${href.replace(/&/g, "&amp;")}"`);
    expect(formAccepts(href)).toBe(true);
  });

  it.each(DANGEROUS)("drops %j on loading and refuses it in the link form", (href) => {
    expect(isDangerousHref(href)).toBe(true);
    expect(load(href)).toBe('<p class="text-node">link</p>');
    expect(formAccepts(href)).toBe(false);
  });

  it("refuses a dangerous address the raw HTML spells with character references", () => {
    editor = new Editor({
      element: document.createElement("div"),
      extensions: editorExtensions({ placeholder: "", notify: () => undefined }),
      content: '<p class="text-node"><a href="&#106;avascript&#58;alert(1)">x</a> <a href="sftp://h/f">y</a></p>',
    });
    expect(documentHtml(editor.state.doc)).toBe('<p class="text-node">x <a class="link" href="sftp://h/f">y</a></p>');
  });
});
