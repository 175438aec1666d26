import { z } from "zod";
import type { BudgetRequestValues } from "./budget-request";
import { plainTextLength } from "./plain-text-length";

/** The dialog's fields; the amount is the number field's text, so what the user typed is what is checked. */
export interface BudgetRequestForm {
  title: string;
  description: string;
  amount: string;
  projectId: string;
}

/** The number the amount field's text stands for; an empty field counts as 0. */
export const amountOf = (text: string) => Number(text.trim() === "" ? "0" : text);

export const budgetRequestSchema = z.object({
  title: z.string().min(1, { message: "Title is required" }),
  description: z
    .string()
    .refine((html) => plainTextLength(html) >= 12, { message: "Description must be at least 12 characters" }),
  // "1e999" reads as Infinity, which JSON would send as null: only finite numbers pass.
  amount: z
    .string()
    .refine((text) => !Number.isNaN(amountOf(text)), { message: "Amount must be a number", abort: true })
    .refine((text) => Number.isFinite(amountOf(text)), { message: "Amount is too large", abort: true })
    .refine((text) => amountOf(text) > 0, { message: "Amount cannot be zero" }),
  projectId: z.string().min(1),
}) satisfies z.ZodType<BudgetRequestForm>;

export function toValues(form: BudgetRequestForm): BudgetRequestValues {
  return { title: form.title, description: form.description, amount: amountOf(form.amount), projectId: form.projectId };
}
