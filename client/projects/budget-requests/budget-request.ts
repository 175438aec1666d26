import { asRecord, text } from "../record-fields";

export type BudgetRequestStatus = "pending" | "approved" | "rejected";

/** A budget request as the project's table shows it. */
export interface BudgetRequestRow {
  id: string;
  title: string;
  /** "" when the service gave none. */
  status: string;
  creatorName: string;
}

export function toBudgetRequestRow(answer: unknown): BudgetRequestRow {
  const record = asRecord(answer);
  return {
    id: text(record.id),
    title: text(record.title),
    status: text(record.status),
    creatorName: text(record.creatorName),
  };
}
