import { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { documentHtml } from "./description-html";
import { editorExtensions } from "./extensions/editor-extensions";

let editor: Editor | undefined;
afterEach(() => {
  editor?.destroy();
  editor = undefined;
});

const RICH = [
  '<h2 class="heading-node">Plan</h2>',
  '<p class="text-node">Plain <strong>bold <em>both</em></strong> <s>x</s> <code class="inline" spellcheck="false">c</code> <a class="link" href="https://example.com" target="_blank">l</a> <span style="color: var(--mt-accent-red);">red</span><br>next</p>',
  '<blockquote class="block-node"><p class="text-node">q &amp; a &lt;b&gt;</p></blockquote>',
  '<ol class="list-node" start="3"><li><p class="text-node">three</p><ul class="list-node"><li><p class="text-node">inner</p></li></ul></li></ol>',
  '<pre class="block-node"><code class="language-ts">const a = "&lt;x&gt;";</code></pre>',
  "<hr>",
  '<img src="data:image/png;base64,AAAA" alt="" title="" width="120" height="120">',
].join("");

describe("document HTML", () => {
  it("writes the same text as the editor's own HTML output, before and after edits", () => {
    editor = new Editor({
      element: document.createElement("div"),
      extensions: editorExtensions({ placeholder: "", notify: () => undefined }),
      content: RICH,
    });
    expect(documentHtml(editor.state.doc)).toBe(editor.getHTML());
    expect(documentHtml(editor.state.doc)).toBe(RICH);
    editor.commands.insertContentAt(3, "X");
    editor.commands.insertContentAt(editor.state.doc.content.size, {
      type: "paragraph",
      content: [{ type: "text", text: "end" }],
    });
    expect(documentHtml(editor.state.doc)).toBe(editor.getHTML());
    expect(documentHtml(editor.state.doc)).toContain('<h2 class="heading-node">PlXan</h2>');
  });
});

describe("code block HTML", () => {
  it("writes a code block's text escaped as the serialiser escapes it, with and without a language", () => {
    const code = "if (a < b && c > \"d\") {\n\treturn 'x';\u00a0} // <!-- &amp; é ☃\n";
    editor = new Editor({
      element: document.createElement("div"),
      extensions: editorExtensions({ placeholder: "", notify: () => undefined }),
      content: '<pre class="block-node"><code class="language-typescript">x</code></pre><pre><code>y</code></pre>',
    });
    editor.commands.insertContentAt(2, { type: "text", text: code });
    editor.commands.insertContentAt(editor.state.doc.child(0).nodeSize + 2, { type: "text", text: code });
    const expected = editor.getHTML();
    expect(expected).toContain("&lt;!-- &amp;amp;");
    expect(expected).toContain("&nbsp;");
    expect(documentHtml(editor.state.doc)).toBe(expected);
    editor.commands.updateAttributes("codeBlock", { language: "python" });
    expect(documentHtml(editor.state.doc)).toBe(editor.getHTML());
    expect(documentHtml(editor.state.doc)).toContain('class="language-python"');
  });
});
