import { z } from "zod";
import { passwordDiffersFromEmail, policyPassword, requiredEmail, requiredText } from "../forms/schema-parts";

const acceptedTerms = () =>
  z.boolean().refine((accepted) => accepted, { message: "You must accept the terms of service." });

export const registerSchema = passwordDiffersFromEmail({
  email: requiredEmail(),
  firstName: requiredText("First Name is required"),
  lastName: requiredText("Last Name is required"),
  password: policyPassword(),
  acceptedTermsOfService: acceptedTerms(),
  cfTurnstileToken: z.string(),
});

/** The invitation form names the empty name fields in sentence case. */
export const inviteRegisterSchema = passwordDiffersFromEmail({
  email: requiredEmail(),
  firstName: requiredText("First name is required"),
  lastName: requiredText("Last name is required"),
  password: policyPassword(),
  acceptedTermsOfService: acceptedTerms(),
  cfTurnstileToken: z.string(),
  inviteCode: z.string(),
});

export type RegisterValues = z.infer<typeof registerSchema>;
export type InviteRegisterValues = z.infer<typeof inviteRegisterSchema>;
