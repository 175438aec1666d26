import type { Editor } from "@tiptap/core";
import { List } from "lucide-react";
import { ToolbarMenu } from "./ToolbarMenu";
import type { ToolbarState } from "./use-toolbar-state";
import { focusedChain } from "../focused-chain";

export function ListSection({ editor, state }: { editor: Editor; state: ToolbarState }) {
  return (
    <ToolbarMenu
      label="Lists"
      icon={<List className="size-4" />}
      entries={[
        {
          label: "Numbered list",
          keys: ["Mod", "Shift", "7"],
          active: state.orderedList,
          run: () => focusedChain(editor).toggleOrderedList().run(),
        },
        {
          label: "Bullet list",
          keys: ["Mod", "Shift", "8"],
          active: state.bulletList,
          run: () => focusedChain(editor).toggleBulletList().run(),
        },
      ]}
    />
  );
}
