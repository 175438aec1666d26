import { useForm, type DefaultValues, type FieldValues, type Resolver } from "react-hook-form";
import { FORM_BEHAVIOUR } from "./form-behaviour";

/**
 * A form of the shared behaviour (see FORM_BEHAVIOUR) whose rules' code loads
 * apart from the screen's, so the screen draws and starts without it:
 * `loadRules` is called at the first check, and may be called earlier to have
 * the rules ready (a focus in the form is a good moment).
 */
export function useFormWithDeferredRules<T extends FieldValues>(
  loadRules: () => Promise<Resolver<T>>,
  defaultValues: DefaultValues<T>,
) {
  return useForm<T>({
    ...FORM_BEHAVIOUR,
    resolver: async (values, context, options) => (await loadRules())(values, context, options),
    defaultValues,
  });
}
