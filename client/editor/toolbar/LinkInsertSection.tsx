import type { Editor } from "@tiptap/core";
import { Link2, Plus } from "lucide-react";
import { Popover } from "radix-ui";
import { useState } from "react";
import { LinkEditBlock } from "@/editor/link/LinkEditBlock";
import { saveLink } from "@/editor/link/save-link";
import { Tooltip } from "@/ui/Tooltip";
import { toolbarButtonClass } from "./ToolbarButton";
import { ToolbarMenu } from "./ToolbarMenu";
import type { ToolbarState } from "./use-toolbar-state";

function selectedText(editor: Editor): string {
  const { from, to } = editor.state.selection;
  return editor.state.doc.textBetween(from, to, " ");
}

/** "Insert link" with its form, and the "Insert elements" menu. */
export function LinkInsertSection({ editor, state }: { editor: Editor; state: ToolbarState }) {
  const [linkOpen, setLinkOpen] = useState(false);
  return (
    <>
      <Popover.Root open={linkOpen} onOpenChange={setLinkOpen}>
        <Tooltip text="Link">
          <Popover.Trigger
            aria-label="Insert link"
            disabled={state.inCode}
            data-active={state.link}
            className={`${toolbarButtonClass} w-8`}
          >
            <Link2 className="size-4" />
          </Popover.Trigger>
        </Tooltip>
        <Popover.Portal>
          <Popover.Content
            align="end"
            sideOffset={4}
            onCloseAutoFocus={(event) => event.preventDefault()}
            className="z-50 min-w-80 rounded-md border border-border bg-popover p-4 text-popover-foreground shadow-md"
          >
            <LinkEditBlock
              defaults={{ url: "", text: selectedText(editor), openInNewTab: false }}
              onSave={(values) => {
                setLinkOpen(false);
                saveLink(editor, values, "toolbar");
              }}
            />
          </Popover.Content>
        </Popover.Portal>
      </Popover.Root>
      <ToolbarMenu
        label="Insert elements"
        icon={<Plus className="size-4" />}
        entries={[
          {
            label: "Code block",
            keys: ["Mod", "Alt", "C"],
            active: state.codeBlock,
            run: () => editor.chain().focus().toggleCodeBlock().run(),
          },
          {
            label: "Blockquote",
            keys: ["Mod", "Shift", "B"],
            active: state.blockquote,
            run: () => editor.chain().focus().toggleBlockquote().run(),
          },
          { label: "Divider", keys: ["Mod", "Alt", "-"], run: () => editor.chain().focus().setHorizontalRule().run() },
        ]}
      />
    </>
  );
}
