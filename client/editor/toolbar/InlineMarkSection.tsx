import type { Editor } from "@tiptap/core";
import { Bold, Ellipsis, Italic, Strikethrough } from "lucide-react";
import { shortcutTooltip } from "@/editor/shortcut-keys";
import { ToolbarButton } from "./ToolbarButton";
import { ToolbarMenu } from "./ToolbarMenu";
import type { ToolbarState } from "./use-toolbar-state";
import { focusedChain } from "../focused-chain";

/** Bold, italic, strikethrough and the "More formatting" menu (inline code, clear formatting). */
export function InlineMarkSection({ editor, state }: { editor: Editor; state: ToolbarState }) {
  const buttons = [
    {
      label: "Bold",
      keys: ["Mod", "B"],
      icon: <Bold className="size-4" />,
      active: state.bold,
      enabled: state.canBold,
      run: () => focusedChain(editor).toggleBold().run(),
    },
    {
      label: "Italic",
      keys: ["Mod", "I"],
      icon: <Italic className="size-4" />,
      active: state.italic,
      enabled: state.canItalic,
      run: () => focusedChain(editor).toggleItalic().run(),
    },
    {
      label: "Strikethrough",
      keys: ["Mod", "Shift", "S"],
      icon: <Strikethrough className="size-4" />,
      active: state.strike,
      enabled: state.canStrike,
      run: () => focusedChain(editor).toggleStrike().run(),
    },
  ];
  return (
    <>
      {buttons.map((button) => (
        <ToolbarButton
          key={button.label}
          label={button.label}
          tooltip={shortcutTooltip(button.label, button.keys)}
          pressed={button.active}
          disabled={!button.enabled}
          onPressedChange={button.run}
        >
          {button.icon}
        </ToolbarButton>
      ))}
      <ToolbarMenu
        label="More formatting"
        icon={<Ellipsis className="size-4" />}
        disabled={state.inCode}
        entries={[
          {
            label: "Code",
            keys: ["Mod", "E"],
            active: state.code,
            disabled: !state.canCode,
            run: () => focusedChain(editor).toggleCode().run(),
          },
          {
            label: "Clear formatting",
            keys: ["Mod", "\\"],
            disabled: !state.canClear,
            run: () => focusedChain(editor).unsetAllMarks().run(),
          },
        ]}
      />
    </>
  );
}
