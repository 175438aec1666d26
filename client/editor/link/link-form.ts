import { z } from "zod";
import { isDangerousHref } from "./dangerous-href";

/** An absolute URL: a scheme, a colon and the rest. */
const ABSOLUTE_URL = /^[a-z][a-z0-9+.-]*:\S+/i;

export const linkFormSchema = z.object({
  url: z
    .string()
    .trim()
    .min(1, "URL is required")
    .regex(ABSOLUTE_URL, "Enter a valid absolute URL, such as https://example.com")
    // What reading a description back would drop (scripts, data) is refused here too.
    .refine((url) => !isDangerousHref(url), "This kind of address cannot be linked"),
  text: z.string(),
  openInNewTab: z.boolean(),
});

export type LinkFormValues = z.infer<typeof linkFormSchema>;
