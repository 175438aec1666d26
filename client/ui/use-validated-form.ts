import { useForm, type DefaultValues, type FieldValues } from "react-hook-form";
import { zodResolver } from "@hookform/resolvers/zod";
import type { z } from "zod";
import { FORM_BEHAVIOUR } from "./form-behaviour";

/** A form of the shared behaviour (see FORM_BEHAVIOUR) checked by `schema`. */
export function useValidatedForm<T extends FieldValues>(schema: z.ZodType<T, T>, defaultValues: DefaultValues<T>) {
  return useForm<T>({ ...FORM_BEHAVIOUR, resolver: zodResolver(schema), defaultValues });
}
