import { asRecord, text } from "../record-fields";

export type BudgetRequestStatus = "pending" | "approved" | "rejected";

/** A budget request of a project, as its screen shows it. */
export interface BudgetRequest {
  id: string;
  title: string;
  /** `DescriptionHtml`. */
  description: string;
  /** NaN when the service gave no number. */
  amount: number;
  projectId: string;
  /** "" when the service gave none. */
  status: string;
  creatorName: string;
  createdAt: string;
}

/** What a create or update sends, in this order. */
export interface BudgetRequestValues {
  title: string;
  description: string;
  amount: number;
  projectId: string;
}

/** A budget request as the project's table shows it. */
export type BudgetRequestRow = Pick<BudgetRequest, "id" | "title" | "status" | "creatorName">;

export function toBudgetRequestRow(answer: unknown): BudgetRequestRow {
  const { id, title, status, creatorName } = toBudgetRequest(answer);
  return { id, title, status, creatorName };
}

/** The request a service answer holds, with every field of the right type (empty where it was not). */
export function toBudgetRequest(answer: unknown): BudgetRequest {
  const record = asRecord(answer);
  return {
    id: text(record.id),
    title: text(record.title),
    description: text(record.description),
    amount: typeof record.amount === "number" ? record.amount : Number.NaN,
    projectId: text(record.projectId),
    status: text(record.status),
    creatorName: text(record.creatorName),
    createdAt: text(record.createdAt),
  };
}

/** Exactly the writable fields; whatever else a form or record holds is left behind. */
export function budgetRequestBody({ title, description, amount, projectId }: BudgetRequestValues): BudgetRequestValues {
  return { title, description, amount, projectId };
}

/** Approve, reject, edit and delete are offered only while a request is pending; a decision is final. */
export const isPending = (request: Pick<BudgetRequest, "status">) => request.status === "pending";
