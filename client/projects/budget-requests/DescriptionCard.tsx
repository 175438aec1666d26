import { Card, CardContent, CardHeader } from "@/ui/Card";
import { LazyRichTextEditor } from "@/editor/LazyRichTextEditor";
import type { BudgetRequest } from "./budget-request";
import { StatusBadge } from "./StatusBadge";
import { useEditorNotify } from "./use-editor-notify";

/** The request's formatted description, read-only, with its status at the heading's end. */
export function DescriptionCard({ request, className }: { request: BudgetRequest | undefined; className?: string }) {
  const notify = useEditorNotify();
  const description = request?.description ?? "";
  return (
    <Card className={className}>
      <CardHeader className="flex-row items-center justify-between space-y-0">
        <h2 className="leading-none font-semibold">Description</h2>
        {request?.status ? <StatusBadge status={request.status} /> : null}
      </CardHeader>
      <CardContent>
        {description ? (
          // The editor reads its value once; a changed description needs a new one.
          <LazyRichTextEditor
            key={description}
            value={description}
            editable={false}
            label="Description"
            autofocus
            onNotify={notify}
          />
        ) : null}
      </CardContent>
    </Card>
  );
}
