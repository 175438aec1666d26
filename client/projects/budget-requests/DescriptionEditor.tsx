import { Controller, type Control } from "react-hook-form";
import { LazyRichTextEditor } from "@/editor/LazyRichTextEditor";
import type { BudgetRequestForm } from "./budget-request-schema";
import { useEditorNotify } from "./use-editor-notify";

/** The description field of the request dialog: the rich-text editor, focused as it appears. */
export function DescriptionEditor({ control, invalid }: { control: Control<BudgetRequestForm>; invalid: boolean }) {
  const notify = useEditorNotify();
  return (
    <Controller
      control={control}
      name="description"
      render={({ field }) => (
        <div
          id="budget-request-description"
          role="group"
          aria-label="Description"
          aria-invalid={invalid || undefined}
          // The form moves the focus here when the description is the first field it refuses.
          ref={(element) =>
            field.ref(element && { focus: () => element.querySelector<HTMLElement>("[contenteditable]")?.focus() })
          }
        >
          <LazyRichTextEditor
            value={field.value}
            onChange={field.onChange}
            onBlur={field.onBlur}
            placeholder="Type your description here..."
            label="Description"
            autofocus
            onNotify={notify}
          />
        </div>
      )}
    />
  );
}
