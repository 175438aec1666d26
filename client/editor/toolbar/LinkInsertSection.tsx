import type { Editor } from "@tiptap/core";
import { Link2, Plus } from "lucide-react";
import { useState } from "react";
import { LinkEditBlock } from "@/editor/link/LinkEditBlock";
import { saveLink } from "@/editor/link/save-link";
import { returnFocusUnlessTaken } from "@/ui/focus-return";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/Popover";
import { Tooltip } from "@/ui/Tooltip";
import { toolbarButtonClass } from "./ToolbarButton";
import { ToolbarMenu } from "./ToolbarMenu";
import type { ToolbarState } from "./use-toolbar-state";
import { focusedChain } from "../focused-chain";

function selectedText(editor: Editor): string {
  const { from, to } = editor.state.selection;
  return editor.state.doc.textBetween(from, to, " ");
}

/** "Insert link" with its form, and the "Insert elements" menu. */
export function LinkInsertSection({ editor, state }: { editor: Editor; state: ToolbarState }) {
  const [linkOpen, setLinkOpen] = useState(false);
  return (
    <>
      <Popover open={linkOpen} onOpenChange={setLinkOpen}>
        <Tooltip text="Link">
          <PopoverTrigger
            aria-label="Insert link"
            disabled={state.inCode}
            data-active={state.link}
            className={`${toolbarButtonClass} w-8`}
          >
            <Link2 className="size-4" />
          </PopoverTrigger>
        </Tooltip>
        <PopoverContent
          aria-label="Insert link"
          align="end"
          onCloseAutoFocus={returnFocusUnlessTaken}
          className="min-w-80"
        >
          <LinkEditBlock
            defaults={{ url: "", text: selectedText(editor), openInNewTab: false }}
            onSave={(values) => {
              setLinkOpen(false);
              saveLink(editor, values, "toolbar");
            }}
          />
        </PopoverContent>
      </Popover>
      <ToolbarMenu
        label="Insert elements"
        icon={<Plus className="size-4" />}
        entries={[
          {
            label: "Code block",
            keys: ["Mod", "Alt", "C"],
            active: state.codeBlock,
            run: () => focusedChain(editor).toggleCodeBlock().run(),
          },
          {
            label: "Blockquote",
            keys: ["Mod", "Shift", "B"],
            active: state.blockquote,
            run: () => focusedChain(editor).toggleBlockquote().run(),
          },
          { label: "Divider", keys: ["Mod", "Alt", "-"], run: () => focusedChain(editor).setHorizontalRule().run() },
        ]}
      />
    </>
  );
}
