import { Editor } from "@tiptap/core";
import type { Node as ProseMirrorNode } from "@tiptap/pm/model";
import StarterKit from "@tiptap/starter-kit";
import { afterEach, describe, expect, it } from "vitest";
import { CodeHighlight } from "../extensions/code-highlight";
import { codeHighlightKey } from "./code-highlight-plugin";
import { giveSlicingCut, LONG_TEXT } from "./long-text-cut";

let editor: Editor | undefined;
afterEach(() => {
  editor?.destroy();
  editor = undefined;
});

/** `lines` lines of TypeScript, about 30 characters each. */
function typescriptSource(lines: number): string {
  return Array.from({ length: lines }, (_, index) =>
    index % 3 === 0 ? `export const limit${index} = ${index};` : `  total += limit${index - (index % 3)} * 2;`,
  ).join("\n");
}

function escape(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

function create(code: string): Editor {
  editor = new Editor({
    element: document.createElement("div"),
    extensions: [StarterKit, CodeHighlight],
    content: `<pre><code class="language-typescript">${escape(code)}</code></pre>`,
  });
  return editor;
}

function codeText(current: Editor): ProseMirrorNode {
  return current.state.doc.child(0).child(0);
}

describe("cutting long text nodes", () => {
  it("cuts the same pieces as the text node's own cut, down to short ones", () => {
    const current = create(typescriptSource(400));
    const text = codeText(current);
    expect(text.text!.length).toBeGreaterThan(LONG_TEXT);
    expect(Object.prototype.hasOwnProperty.call(text, "cut")).toBe(true);
    const own = Object.getPrototypeOf(text) as {
      cut(this: ProseMirrorNode, from?: number, to?: number): ProseMirrorNode;
    };
    for (const [from, to] of [
      [0, 10],
      [100, undefined],
      [5000, 5020],
      [0, text.text!.length - 1],
    ] as const) {
      expect(text.cut(from, to).text).toBe(own.cut.call(text, from, to).text);
    }
    expect(text.cut(0)).toBe(text);
    const rest = text.cut(100);
    expect(Object.prototype.hasOwnProperty.call(rest, "cut")).toBe(true);
    expect(rest.cut(50, 60).text).toBe(text.text!.slice(150, 160));
    expect(Object.prototype.hasOwnProperty.call(text.cut(0, 20), "cut")).toBe(false);
  });

  it("leaves short text nodes alone", () => {
    const current = create("const a = 1;");
    giveSlicingCut(current.state.doc.child(0));
    expect(Object.prototype.hasOwnProperty.call(codeText(current), "cut")).toBe(false);
  });

  it("draws a long block's text and tokens right after edits across lines", () => {
    const current = create(typescriptSource(400));
    const pre = current.view.dom.querySelector("pre")!;
    const line = (index: number) => 1 + codeText(current).text!.split("\n").slice(0, index).join("\n").length;
    const edits: ((tr: Editor["state"]["tr"]) => void)[] = [
      (tr) => tr.insertText("export ", line(3) + 1),
      (tr) => tr.delete(line(2) - 4, line(4) + 3),
      (tr) => tr.insertText("\nconst typed = 12;\n", line(5)),
      (tr) => tr.insertText("x", line(8)),
    ];
    for (const edit of edits) {
      const { tr } = current.state;
      edit(tr);
      current.view.dispatch(tr);
      expect(pre.textContent).toBe(codeText(current).text);
      // The token decorations only: not the block's marker or language, nor the far lines.
      const inline = codeHighlightKey
        .getState(current.state)!
        .decorations.find(1, current.state.doc.content.size, (details: { token?: string }) =>
          Boolean(details.token?.startsWith("hljs-")),
        );
      const spans = [...pre.querySelectorAll("span[class^='hljs-']")];
      expect(spans.length).toBeGreaterThan(20);
      expect(spans.map((span) => span.textContent)).toEqual(
        inline.map((decoration) => current.state.doc.textBetween(decoration.from, decoration.to)),
      );
    }
    expect(pre.querySelector(".hljs-keyword")?.textContent).toBe("export");
    expect([...pre.querySelectorAll(".hljs-number")].some((span) => span.textContent === "12")).toBe(true);
  });
});
