import type { Extensions } from "@tiptap/core";
import { Color, TextStyle } from "@tiptap/extension-text-style";
import { Typography } from "@tiptap/extension-typography";
import { Placeholder, Selection } from "@tiptap/extensions";
import StarterKit from "@tiptap/starter-kit";
import type { EditorNotify } from "../editor-notify";
import { CodeHighlight } from "./code-highlight";
import { EditorKeymap } from "./editor-keymap";
import { EditorLink } from "./editor-link";
import { ImageBlock } from "./image-block";
import { LinkClick } from "./link-click";
import { TypedText } from "./typed-text";

/** The editor's document schema, written and read as the description HTML vocabulary. */
export function editorExtensions({ placeholder, notify }: { placeholder: string; notify: EditorNotify }): Extensions {
  return [
    StarterKit.configure({
      paragraph: { HTMLAttributes: { class: "text-node" } },
      heading: { levels: [1, 2, 3, 4, 5, 6], HTMLAttributes: { class: "heading-node" } },
      blockquote: { HTMLAttributes: { class: "block-node" } },
      bulletList: { HTMLAttributes: { class: "list-node" } },
      orderedList: { HTMLAttributes: { class: "list-node" } },
      codeBlock: { HTMLAttributes: { class: "block-node" }, exitOnTripleEnter: true, exitOnArrowDown: true },
      code: { HTMLAttributes: { class: "inline", spellcheck: "false" } },
      dropcursor: { width: 2, class: "drop-cursor" },
      link: false,
      underline: false,
      trailingNode: false,
    }),
    EditorLink,
    LinkClick,
    TextStyle,
    Color,
    Typography,
    Placeholder.configure({ placeholder, showOnlyWhenEditable: true }),
    Selection.configure({ className: "selection" }),
    CodeHighlight,
    EditorKeymap,
    ImageBlock.configure({ notify }),
    TypedText,
  ];
}
