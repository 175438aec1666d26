import type { ReactNode } from "react";
import { Controller, type Path } from "react-hook-form";
import type { z } from "zod";
import { useRegister } from "@/core/auth/use-register";
import { AccountScreenFrame } from "../AccountScreenFrame";
import { Turnstile } from "../captcha/Turnstile";
import { FormField, fieldInputProps } from "@/ui/FormField";
import { PasswordInput } from "../forms/PasswordInput";
import { useValidatedForm } from "@/ui/use-validated-form";
import { Button } from "@/ui/Button";
import { Input } from "@/ui/Input";
import { cn } from "@/ui/cn";
import { TermsRow } from "./TermsRow";
import type { RegisterValues } from "./register-schema";

export interface RegisterFormProps<T extends RegisterValues> {
  schema: z.ZodType<T, T>;
  defaultValues: T;
  title: string;
  description: string;
  footer?: ReactNode;
  /** The invitation fixes the address. */
  emailReadOnly?: boolean;
}

/** The form both registration screens share; the register action notifies and moves on to "/login". */
export function RegisterForm<T extends RegisterValues>({
  schema,
  defaultValues,
  title,
  description,
  footer,
  emailReadOnly,
}: RegisterFormProps<T>) {
  // The common fields are addressed through the base shape; the generic keeps the screen's own schema.
  const form = useValidatedForm<RegisterValues>(
    schema as unknown as z.ZodType<RegisterValues, RegisterValues>,
    defaultValues,
  );
  const { errors } = form.formState;
  const registerAction = useRegister();
  const field = (name: Path<RegisterValues>) => fieldInputProps(name, errors[name as keyof RegisterValues]?.message);

  return (
    <AccountScreenFrame title={title} description={description} footer={footer}>
      <form noValidate onSubmit={form.handleSubmit((values) => registerAction.mutate(values))} className="grid gap-4">
        <FormField id="email" label="Email" required error={errors.email?.message}>
          <Input
            type="email"
            autoComplete="email"
            readOnly={emailReadOnly}
            className={cn(emailReadOnly && "cursor-not-allowed bg-muted text-muted-foreground")}
            {...form.register("email")}
            {...field("email")}
          />
        </FormField>
        <div className="grid grid-cols-2 gap-4">
          <FormField id="firstName" label="First name" required error={errors.firstName?.message}>
            <Input autoComplete="given-name" {...form.register("firstName")} {...field("firstName")} />
          </FormField>
          <FormField id="lastName" label="Last name" required error={errors.lastName?.message}>
            <Input autoComplete="family-name" {...form.register("lastName")} {...field("lastName")} />
          </FormField>
        </div>
        <FormField id="password" label="Password" required error={errors.password?.message}>
          <Controller
            control={form.control}
            name="password"
            render={({ field: input }) => (
              <PasswordInput autoComplete="new-password" {...input} {...field("password")} />
            )}
          />
        </FormField>
        <Controller
          control={form.control}
          name="acceptedTermsOfService"
          render={({ field: box }) => (
            <TermsRow
              ref={box.ref}
              checked={box.value}
              onCheckedChange={box.onChange}
              onBlur={box.onBlur}
              error={errors.acceptedTermsOfService?.message}
            />
          )}
        />
        <Turnstile action="login" onSuccess={(token) => form.setValue("cfTurnstileToken", token)} />
        <Button type="submit" className="w-full" busy={registerAction.isPending}>
          Create an account
        </Button>
      </form>
    </AccountScreenFrame>
  );
}
