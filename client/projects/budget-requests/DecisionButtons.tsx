import { useCan } from "@/core/access/use-can";
import { Button } from "@/ui/Button";
import type { Decision } from "./use-decision";

const LABELS: Record<Decision, string> = { approve: "Approve", reject: "Reject" };

/** "Approve" and "Reject", each only for a user allowed to decide that way; nothing while the check runs. */
export function DecisionButtons({ deciding, onDecide }: { deciding: boolean; onDecide: (decision: Decision) => void }) {
  const allowed: Record<Decision, boolean> = {
    approve: useCan({ resource: "budget-request", action: "approve" }).data?.can === true,
    reject: useCan({ resource: "budget-request", action: "reject" }).data?.can === true,
  };
  return (["approve", "reject"] as const).map((decision) =>
    allowed[decision] ? (
      <Button key={decision} variant="outline" size="sm" disabled={deciding} onClick={() => onDecide(decision)}>
        {LABELS[decision]}
      </Button>
    ) : null,
  );
}
