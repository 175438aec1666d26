import { z } from "zod";
import { email, requiredText } from "../forms/schema-parts";

export const signInSchema = z.object({
  email: email(),
  password: requiredText("Password is required"),
  cfTurnstileToken: z.string(),
  oneTimePassword: z.string(),
});

export type SignInValues = z.infer<typeof signInSchema>;
