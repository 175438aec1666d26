import { Extension } from "@tiptap/core";
import { codeHighlightPlugin } from "../code-highlight/code-highlight-plugin";

/** Display-only syntax highlighting of code blocks; nothing of it reaches the HTML. */
export const CodeHighlight = Extension.create({
  name: "codeHighlight",
  addProseMirrorPlugins() {
    return [codeHighlightPlugin("codeBlock")];
  },
});
