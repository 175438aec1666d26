import { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { editorExtensions } from "./editor-extensions";

let editor: Editor | undefined;
afterEach(() => {
  editor?.destroy();
  editor = undefined;
});

function create(content: string) {
  editor = new Editor({
    element: document.createElement("div"),
    extensions: editorExtensions({ placeholder: "", notify: () => undefined }),
    content,
  });
  return editor;
}

function type(current: Editor, data: string, init: Partial<InputEventInit> = {}) {
  const event = new InputEvent("beforeinput", {
    inputType: "insertText",
    data,
    cancelable: true,
    bubbles: true,
    ...init,
  });
  current.view.dom.dispatchEvent(event);
  return event.defaultPrevented;
}

describe("typed text", () => {
  it.each([
    ["into a paragraph", "<p>ab</p>", 2, "x", "<p>axb</p>"],
    ["with the caret's marks", "<p><strong>ab</strong></p>", 3, "c", "<p><strong>abc</strong></p>"],
    ["not into a link from its end", '<p><a href="https://example.com">ab</a></p>', 3, "c", "</a>c</p>"],
    ["through the input rules", "<p>a-</p>", 3, "-", "<p>a—</p>"],
    ["into a code block", "<pre><code>let a</code></pre>", 6, ";", "<pre><code>let a;</code></pre>"],
  ])("goes %s", (_name, content, caret, data, expected) => {
    const current = create(content);
    current.commands.setTextSelection(caret);
    expect(type(current, data)).toBe(true);
    expect(current.getHTML().replace(/ class="[^"]*"/g, "")).toContain(expected);
  });

  it("replaces a selection inside one block", () => {
    const current = create("<p>abcd</p>");
    current.commands.setTextSelection({ from: 2, to: 4 });
    expect(type(current, "x")).toBe(true);
    expect(current.getHTML()).toBe('<p class="text-node">axd</p>');
    expect(current.state.selection.from).toBe(3);
  });

  it.each([
    ["a composition", { isComposing: true }],
    ["a spelling replacement", { inputType: "insertReplacementText" }],
    ["a line break", { data: "\n" }],
  ])("leaves %s to the browser", (_name, init) => {
    const current = create("<p>ab</p>");
    current.commands.setTextSelection(2);
    expect(type(current, "x", init)).toBe(false);
    expect(current.getHTML()).toBe('<p class="text-node">ab</p>');
  });
});
