import { cn } from "@/ui/cn";
import type { BudgetRequestStatus } from "./budget-request";

const LOOKS: Record<BudgetRequestStatus, { label: string; classes: string }> = {
  pending: {
    label: "Pending",
    classes: "bg-[rgb(239_246_255)] text-[rgb(30_64_175)] ring-[rgb(37_99_235/0.2)]",
  },
  approved: {
    label: "Approved",
    classes: "bg-[rgb(240_253_244)] text-[rgb(22_101_52)] ring-[rgb(22_163_74/0.2)]",
  },
  rejected: {
    label: "Rejected",
    classes: "bg-[rgb(254_242_242)] text-[rgb(153_27_27)] ring-[rgb(220_38_38/0.2)]",
  },
};

function isStatus(value: string): value is BudgetRequestStatus {
  return Object.hasOwn(LOOKS, value);
}

/** The coloured pill of a request's status; a status the client does not know shows as plain text. */
export function StatusBadge({ status }: { status: string }) {
  const look = isStatus(status) ? LOOKS[status] : { label: status, classes: "bg-muted text-foreground ring-border" };
  return (
    <span
      data-slot="status-badge"
      className={cn(
        "inline-flex items-center rounded-full px-2 py-0.5 text-xs font-bold ring-1 ring-inset",
        look.classes,
      )}
    >
      {look.label}
    </span>
  );
}
