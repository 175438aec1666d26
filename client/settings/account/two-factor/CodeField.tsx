import { Controller, type UseFormReturn } from "react-hook-form";
import { InputOTP } from "@/accounts/InputOTP";
import { FieldMessage, fieldInputProps } from "@/ui/FormField";
import type { CodeValues } from "./code-form";

/** The centred six-digit code field with its message. */
export function CodeField({ form, id }: { form: UseFormReturn<CodeValues>; id: string }) {
  return (
    <Controller
      control={form.control}
      name="oneTimePassword"
      render={({ field, fieldState }) => (
        <div className="grid justify-items-center gap-2">
          <InputOTP
            {...fieldInputProps(id, fieldState.error?.message)}
            aria-label="One-time password"
            name={field.name}
            ref={field.ref}
            value={field.value}
            onChange={field.onChange}
            onBlur={field.onBlur}
          />
          <FieldMessage id={id} error={fieldState.error?.message} />
        </div>
      )}
    />
  );
}

/** Shown after the service refused a code, whatever its reason. */
export function CodeRefusedAlert() {
  return (
    <div role="alert" className="rounded-md border border-destructive px-4 py-3 text-sm text-destructive">
      Given TOTP-code is invalid, please try again.
    </div>
  );
}
