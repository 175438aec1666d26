import type { Editor } from "@tiptap/core";
import { TooltipProvider } from "@/ui/Tooltip";
import { LinkInsertSection } from "./LinkInsertSection";
import { ListSection } from "./ListSection";
import { TextStyleSection } from "./TextStyleSection";
import { TextColorSection } from "./TextColorSection";
import { InlineMarkSection } from "./InlineMarkSection";
import { useToolbarState } from "./use-toolbar-state";

function Rule() {
  return <div role="separator" aria-orientation="vertical" className="mx-1 h-5 w-px shrink-0 bg-border" />;
}

/** The editable editor's one-row toolbar; scrolls sideways when the editor is narrow. */
export function EditorToolbar({ editor }: { editor: Editor }) {
  const state = useToolbarState(editor);
  return (
    <TooltipProvider delayDuration={300}>
      <div
        role="toolbar"
        aria-label="Formatting"
        className="flex shrink-0 items-center gap-0.5 overflow-x-auto border-b border-border p-1"
      >
        <TextStyleSection editor={editor} state={state} />
        <Rule />
        <InlineMarkSection editor={editor} state={state} />
        <Rule />
        <TextColorSection editor={editor} state={state} />
        <Rule />
        <ListSection editor={editor} state={state} />
        <Rule />
        <LinkInsertSection editor={editor} state={state} />
      </div>
    </TooltipProvider>
  );
}
