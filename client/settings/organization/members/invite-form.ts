import { z } from "zod";
import { EmailRule } from "@/accounts/email-rule";

/** The committed addresses of the invitation dialog, newest first. */
export const inviteSchema = z.object({
  emails: z
    .array(z.string())
    .min(1, { message: "At least one email is required" })
    .refine((emails) => emails.every(EmailRule.test), { message: "Contains one or more invalid email addresses" }),
});

export type InviteValues = z.infer<typeof inviteSchema>;
