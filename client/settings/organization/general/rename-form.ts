import { z } from "zod";

export const renameSchema = z.object({ name: z.string().min(1, { message: "Name is required" }) });

export type RenameValues = z.infer<typeof renameSchema>;
