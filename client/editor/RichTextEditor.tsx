import type { Editor, JSONContent } from "@tiptap/core";
import { Selection } from "@tiptap/pm/state";
import { EditorContent, useEditor } from "@tiptap/react";
import { useEffect, useRef, useState } from "react";
import { editorOutput, type DescriptionHtml, type EditorOutputKind } from "./description-html";
import type { EditorNotification, EditorNotify } from "./editor-notify";
import { editorExtensions } from "./extensions/editor-extensions";
import { focusedChain } from "./focused-chain";
import { LinkBubble } from "./link/LinkBubble";
import { EditorToolbar } from "./toolbar/EditorToolbar";

type OutputProps =
  | { output?: "html" | "text"; onChange?: (value: string) => void }
  | { output: "json"; onChange?: (value: JSONContent) => void };

export type RichTextEditorProps = OutputProps & {
  /** the description to start from; read once, when the editor is created */
  value?: DescriptionHtml;
  onBlur?: () => void;
  editable?: boolean;
  placeholder?: string;
  /** the editing area's accessible name (a screen reader announces it on entering the text) */
  label?: string;
  autofocus?: boolean;
  /** where the editor's notifications (image intake and actions) go */
  onNotify?: EditorNotify;
  className?: string;
  /** classes of the scrolling content area; 18 rem high unless replaced */
  contentClassName?: string;
};

// The platform's completion, correction and capitalisation stay off while typing.
const EDITOR_ATTRIBUTES = {
  class: "rich-text-content",
  autocomplete: "off",
  autocorrect: "off",
  autocapitalize: "off",
  "aria-multiline": "true",
};

/**
 * The formatted-text editor of budget-request descriptions. Editable: toolbar, placeholder and
 * image resizing; read-only: the same content without them. Its value is `DescriptionHtml`.
 * Screens route `onNotify` to the application's toasts; the editor raises image notifications
 * through it and imports no notification store itself. Load it through `LazyRichTextEditor`.
 */
export function RichTextEditor(props: RichTextEditorProps) {
  const {
    value,
    editable = true,
    placeholder = "",
    autofocus = false,
    className = "",
    contentClassName = "h-72",
  } = props;
  const latest = useRef(props);
  latest.current = props;
  const notify = useRef<EditorNotify>((notification: EditorNotification) =>
    latest.current.onNotify?.(notification),
  ).current;

  // Created once: a new list on every render would make the editor reconfigure itself.
  const [extensions] = useState(() => editorExtensions({ placeholder, notify }));
  const [initialContent] = useState(() => value || "");
  // Read again on every update, so a change of `editable` also changes "aria-readonly".
  const [editorProps] = useState(() => ({
    attributes: (): Record<string, string> => {
      const { label, editable: isEditable = true } = latest.current;
      return {
        ...EDITOR_ATTRIBUTES,
        ...(label ? { "aria-label": label } : {}),
        // Read-only, it still takes the focus, so the keyboard can scroll a long description.
        ...(isEditable ? {} : { "aria-readonly": "true", tabindex: "0" }),
      };
    },
  }));

  const editor = useEditor({
    extensions,
    content: initialContent,
    editable,
    autofocus: false,
    immediatelyRender: true,
    shouldRerenderOnTransaction: false,
    editorProps,
    onUpdate: ({ editor: current }) => {
      const { output = "html", onChange } = latest.current;
      if (!onChange) return;
      (onChange as (value: string | JSONContent) => void)(editorOutput(current, output as EditorOutputKind));
    },
    onBlur: () => latest.current.onBlur?.(),
  });

  // Asked to take the focus, the editor (often loaded a moment after its form
  // appeared) leaves it to a field the user has begun typing in meanwhile.
  const [focusOnArrival] = useState(autofocus);
  useEffect(() => {
    if (!isLive(editor)) return;
    if (focusOnArrival && !typingElsewhere(editor.view.dom)) {
      focusedChain(editor)
        .command(({ tr }) => Boolean(tr.setSelection(Selection.atEnd(tr.doc))))
        .run();
    }
  }, [editor, focusOnArrival]);

  useEffect(() => {
    if (isLive(editor) && editor.isEditable !== editable) editor.setEditable(editable);
  }, [editor, editable]);

  const frame = editable ? "rounded-md border border-border shadow-sm focus-within:border-primary" : "";
  return (
    <div
      className={`rich-text-editor flex flex-col overflow-hidden bg-background ${frame} ${className}`}
      data-editable={editable}
    >
      {editable && <EditorToolbar editor={editor} />}
      <EditorContent editor={editor} className={`overflow-y-auto ${contentClassName}`} />
      <LinkBubble editor={editor} />
    </div>
  );
}

/**
 * Whether the editor still has its view. A render that took long enough (a busy
 * machine) can see the editor it created destroyed before it committed; a new one
 * follows at once, and these effects run again for it.
 */
function isLive(editor: Editor | null): editor is Editor {
  return editor !== null && !editor.isDestroyed;
}

function typingElsewhere(editorElement: HTMLElement): boolean {
  const active = document.activeElement;
  return (
    active instanceof HTMLElement &&
    !editorElement.contains(active) &&
    active.matches("input, textarea, select, [contenteditable='true']")
  );
}
