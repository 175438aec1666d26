import { z } from "zod";
import { requiredText } from "../forms/schema-parts";

export const onboardingSchema = z.object({
  organizationName: requiredText("Organization Name is required"),
  cfTurnstileToken: z.string(),
});

export type OnboardingValues = z.infer<typeof onboardingSchema>;
