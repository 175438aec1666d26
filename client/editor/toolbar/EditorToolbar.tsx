import type { Editor } from "@tiptap/core";
import { Tooltip } from "radix-ui";
import { SectionFive } from "./SectionFive";
import { SectionFour } from "./SectionFour";
import { SectionOne } from "./SectionOne";
import { SectionThree } from "./SectionThree";
import { SectionTwo } from "./SectionTwo";
import { useToolbarState } from "./use-toolbar-state";

function Rule() {
  return <div role="separator" aria-orientation="vertical" className="mx-1 h-5 w-px shrink-0 bg-border" />;
}

/** The editable editor's one-row toolbar; scrolls sideways when the editor is narrow. */
export function EditorToolbar({ editor }: { editor: Editor }) {
  const state = useToolbarState(editor);
  return (
    <Tooltip.Provider delayDuration={300}>
      <div role="toolbar" aria-label="Formatting" className="flex shrink-0 items-center gap-0.5 overflow-x-auto border-b border-border p-1">
        <SectionOne editor={editor} state={state} />
        <Rule />
        <SectionTwo editor={editor} state={state} />
        <Rule />
        <SectionThree editor={editor} state={state} />
        <Rule />
        <SectionFour editor={editor} state={state} />
        <Rule />
        <SectionFive editor={editor} state={state} />
      </div>
    </Tooltip.Provider>
  );
}
