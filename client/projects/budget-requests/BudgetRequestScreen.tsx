import { useEffect, useRef, useState } from "react";
import { useLocation, useNavigate } from "react-router";
import type { BaseRecord } from "@/core/data-provider-types";
import { useDelete } from "@/core/data/use-delete";
import { isUnansweredCall } from "@/core/http-error";
import { StillLoading } from "@/ui/StillLoading";
import { useOne } from "@/core/data/use-one";
import { useUpdate } from "@/core/data/use-update";
import { useNavigation } from "@/core/navigation/use-navigation";
import { PageFrame, PageHeader } from "@/ui/PageFrame";
import { AmountCard } from "./AmountCard";
import { budgetRequestBody, isPending, toBudgetRequest, type BudgetRequestValues } from "./budget-request";
import { DeferredBudgetRequestDialog } from "./DeferredBudgetRequestDialog";
import { DecisionButtons } from "./DecisionButtons";
import { DescriptionCard } from "./DescriptionCard";
import { RequestMenu } from "./RequestMenu";
import { useDecision } from "./use-decision";

/**
 * One budget request: its description, amount and filing. While it is pending the
 * header offers the decisions the user may take, and editing and deleting; a
 * decided request is read-only for everyone.
 */
export function BudgetRequestScreen({ id }: { id: string }) {
  const navigate = useNavigate();
  const location = useLocation();
  const { showUrl } = useNavigation();
  // Once deleted, the request is not read again, even while the screen stays up
  // until the next one has loaded.
  const [deleted, setDeleted] = useState(false);
  const query = useOne<BaseRecord>({ resource: "budget-requests", id, enabled: !deleted });
  const request = query.data ? toBudgetRequest(query.data.data) : undefined;
  const { decide, deciding } = useDecision(id);
  const update = useUpdate();
  const remove = useDelete();
  const [editing, setEditing] = useState(false);

  // A request that cannot be read sends the user back where they came from, once.
  const wentBack = useRef(false);
  // Without an answer the read waits for the service instead.
  const refused = query.isError && !isUnansweredCall(query.error);
  useEffect(() => {
    if (refused && !request && !wentBack.current) {
      wentBack.current = true;
      navigate(-1);
    }
  }, [refused, request, navigate]);

  const save = (values: BudgetRequestValues) =>
    update.mutateAsync(
      { resource: "budget-requests", id, values: budgetRequestBody(values), showsUnreachable: true },
      // The same screen again, as a new history entry.
      { onSuccess: () => navigate({ pathname: location.pathname, search: location.search }) },
    );
  // Leaves at once for the request's project, whose table shows the outcome.
  const deleteRequest = () => {
    setDeleted(true);
    remove.mutate({ resource: "budget-requests", id });
    navigate(request?.projectId ? showUrl("projects", request.projectId) : "/");
  };

  const actions =
    request && isPending(request)
      ? [
          <DecisionButtons key="decide" deciding={deciding} onDecide={(decision) => void decide(decision)} />,
          <RequestMenu key="menu" onEdit={() => setEditing(true)} onDelete={deleteRequest} />,
        ]
      : [];

  return (
    <PageFrame>
      <PageHeader title={request?.title ?? ""} showBackButton actions={actions} />
      <div className="grid min-h-0 flex-1 auto-rows-min gap-4 overflow-y-auto p-4 lg:grid-cols-3">
        {query.isPending ? <StillLoading className="p-8 lg:col-span-3" /> : null}
        <DescriptionCard request={request} className="min-w-0 lg:col-span-2" />
        <AmountCard request={request} className="min-w-0 self-start" />
      </div>
      {/* Mounted per opening, so an edit starts from the values saved last. */}
      {editing && request ? (
        <DeferredBudgetRequestDialog
          open
          onOpenChange={setEditing}
          projectId={request.projectId}
          data={request}
          onSubmit={save}
        />
      ) : null}
    </PageFrame>
  );
}
