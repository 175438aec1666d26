import { describe, expect, it } from "vitest";
import { budgetRequestSchema, toValues, type BudgetRequestForm } from "./budget-request-schema";

const valid: BudgetRequestForm = {
  title: "Gutter",
  description: '<p class="text-node">Twelve chars</p>',
  amount: "10",
  projectId: "7",
};

function messages(change: Partial<BudgetRequestForm>): Record<string, string> {
  const result = budgetRequestSchema.safeParse({ ...valid, ...change });
  if (result.success) return {};
  return Object.fromEntries(result.error.issues.map((issue) => [String(issue.path[0]), issue.message]));
}

describe("the budget-request dialog's rules", () => {
  it.each<[string, Partial<BudgetRequestForm>, Record<string, unknown>]>([
    ["a complete request", {}, {}],
    ["an empty title", { title: "" }, { title: "Title is required" }],
    ["a one-letter title", { title: "G" }, {}],
    ["an empty description", { description: "" }, { description: "Description must be at least 12 characters" }],
    [
      "11 letters in bold inside a heading",
      { description: '<h1 class="heading-node"><strong>Elevenchars</strong></h1>' },
      { description: "Description must be at least 12 characters" },
    ],
    ["12 letters split by markup", { description: "<p>Twel<em>ve</em> <s>char</s>s</p>" }, {}],
    ["an entity counts once", { description: "<p>Eleven &amp; cha</p>" }, {}],
    [
      "paragraph breaks count nothing",
      { description: "<p>Eleven</p><p>chars</p>" },
      { description: "Description must be at least 12 characters" },
    ],
    [
      "a picture and 11 letters",
      { description: '<img src="data:image/png;base64,AAAA" alt="a long alt text"><p>Elevenchars</p>' },
      { description: "Description must be at least 12 characters" },
    ],
    ["twelve emoji", { description: `<p>${"😀".repeat(12)}</p>` }, {}],
    ["amount empty", { amount: "" }, { amount: "Amount cannot be zero" }],
    ["amount 0", { amount: "0" }, { amount: "Amount cannot be zero" }],
    ["amount negative", { amount: "-5" }, { amount: "Amount cannot be zero" }],
    ["amount 1e999", { amount: "1e999" }, { amount: "Amount is too large" }],
    ["amount -1e999", { amount: "-1e999" }, { amount: "Amount is too large" }],
    ["amount not a number", { amount: "1,5" }, { amount: "Amount must be a number" }],
    ["amount 0.5", { amount: "0.5" }, {}],
    ["amount with many decimals", { amount: "0.000001" }, {}],
    ["no project", { projectId: "" }, { projectId: expect.any(String) }],
  ])("%s", (_case, change, expected) => {
    expect(messages(change)).toEqual(expected);
  });

  it.each([
    ["0.5", 0.5],
    ["1234567.891", 1234567.891],
    [" 12 ", 12],
  ])("sends the amount %j as the number %d", (amount, sent) => {
    expect(toValues({ ...valid, amount }).amount).toBe(sent);
  });
});
