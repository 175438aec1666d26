import { zodResolver } from "@hookform/resolvers/zod";
import { z } from "zod";
import { email, requiredText } from "../forms/schema-parts";

export const signInSchema = z.object({
  email: email(),
  password: requiredText("Password is required"),
  cfTurnstileToken: z.string(),
  oneTimePassword: z.string(),
});

export type SignInValues = z.infer<typeof signInSchema>;

/** The form's rules, loaded apart from the sign-in screen: the first screen of most starts. */
export const signInRules = zodResolver(signInSchema);
