import { z } from "zod";
import type { ProjectValues } from "./project";

// Lengths count characters as the service does: a description of emoji is as
// long as the emoji it holds.
const characters = (value: string) => [...value].length;

export const projectSchema = z.object({
  title: z.string().min(1, { message: "Title is required" }),
  description: z
    .string()
    .refine((value) => characters(value) >= 12, { message: "Description must be at least 12 characters" }),
  icon: z.string().min(1, { message: "Icon is required" }),
  tags: z.array(z.string()),
}) satisfies z.ZodType<ProjectValues>;

/** A project takes at most six tags of at most 16 characters each. */
export const PROJECT_TAG_LIMIT = 6;
export const PROJECT_TAG_MAX_LENGTH = 16;
