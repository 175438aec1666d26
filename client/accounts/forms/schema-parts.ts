import { z } from "zod";
import { EmailRule } from "../email-rule";
import { firstPasswordProblem, PASSWORD_EQUALS_EMAIL } from "./password-policy";

/** A text that must not be empty. */
export const requiredText = (message: string) => z.string().min(1, { message });

/** "Email is required" for an empty value, then the e-mail rule. */
export const requiredEmail = () =>
  z.string().min(1, { message: "Email is required" }).regex(EmailRule.pattern, { message: EmailRule.message });

/** The e-mail rule alone: an empty value fails it too. */
export const email = () => z.string().regex(EmailRule.pattern, { message: EmailRule.message });

export const policyPassword = () =>
  z.string().superRefine((value, context) => {
    const problem = firstPasswordProblem(value);
    if (problem) context.addIssue({ code: "custom", message: problem });
  });

/**
 * The password may not repeat the e-mail. Checked after the field rules and
 * reported on the password field, where it shows only once the password keeps
 * the whole policy. It runs even when other fields fail, so the message never
 * waits for a second submit.
 */
export function passwordDiffersFromEmail<S extends { email: z.ZodString; password: z.ZodType<string> } & z.ZodRawShape>(
  shape: S,
) {
  const sameAsEmail = (values: unknown) => {
    const { email, password } = values as { email: string; password: string };
    return password === email;
  };
  return z.object(shape).refine((values) => !sameAsEmail(values), {
    message: PASSWORD_EQUALS_EMAIL,
    path: ["password"],
    when: (payload) => typeof payload.value === "object" && payload.value !== null,
  });
}
