import { z } from "zod";
import { email, passwordDiffersFromEmail, policyPassword, requiredEmail } from "../forms/schema-parts";

export const forgottenPasswordSchema = z.object({
  email: email(),
  cfTurnstileToken: z.string(),
});

export const changePasswordSchema = passwordDiffersFromEmail({
  email: requiredEmail(),
  password: policyPassword(),
  passwordResetCode: z.string(),
});

export type ForgottenPasswordValues = z.infer<typeof forgottenPasswordSchema>;
export type ChangePasswordValues = z.infer<typeof changePasswordSchema>;
