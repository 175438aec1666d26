import type { FieldValues, UseFormProps } from "react-hook-form";

/**
 * The behaviour every form of the client shares: rules checked on submit and, after
 * a failed submit, on every change; one message per field (its first failing
 * rule); focus on the first invalid field.
 */
export const FORM_BEHAVIOUR = {
  mode: "onSubmit",
  reValidateMode: "onChange",
  criteriaMode: "firstError",
  shouldFocusError: true,
} as const satisfies UseFormProps<FieldValues>;
