import type { Editor } from "@tiptap/core";
import { CaseSensitive } from "lucide-react";
import type { ToolbarState } from "./use-toolbar-state";
import { ToolbarMenu, type MenuEntry } from "./ToolbarMenu";
import { focusedChain } from "../focused-chain";

type Level = 1 | 2 | 3 | 4 | 5 | 6;

const HEADING_LOOK: Record<Level, string> = {
  1: "text-[1.375rem] font-semibold",
  2: "text-[1.1875rem] font-semibold",
  3: "text-[1.0625rem] font-semibold",
  4: "font-semibold",
  5: "font-semibold",
  6: "font-semibold",
};

/** Text styles: normal text and the six heading levels. */
export function TextStyleSection({ editor, state }: { editor: Editor; state: ToolbarState }) {
  const entries: MenuEntry[] = [
    {
      label: "Normal Text",
      keys: ["Mod", "Alt", "0"],
      active: state.paragraph && state.headingLevel === null,
      run: () => focusedChain(editor).setParagraph().run(),
    },
    ...([1, 2, 3, 4, 5, 6] as const).map((level) => ({
      label: `Heading ${level}`,
      keys: ["Mod", "Alt", String(level)],
      active: state.headingLevel === level,
      labelClassName: HEADING_LOOK[level],
      run: () => focusedChain(editor).toggleHeading({ level }).run(),
    })),
  ];
  return (
    <ToolbarMenu
      label="Text styles"
      icon={<CaseSensitive className="size-5" />}
      entries={entries}
      disabled={state.inCode}
      active={state.headingLevel !== null}
    />
  );
}
