import { z } from "zod";

/** The one-time code of the verification step and of the disable dialog. */
export const codeSchema = z.object({
  oneTimePassword: z.string().min(6, { message: "OTP is required" }),
});

export type CodeValues = z.infer<typeof codeSchema>;
