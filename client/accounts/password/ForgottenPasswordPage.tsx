import { useForgotPassword } from "@/core/auth/use-forgot-password";
import { AccountScreenFrame } from "../AccountScreenFrame";
import { Turnstile } from "../captcha/Turnstile";
import { FormField, fieldInputProps } from "@/ui/FormField";
import { useValidatedForm } from "@/ui/use-validated-form";
import { Button } from "@/ui/Button";
import { Input } from "@/ui/Input";
import { forgottenPasswordSchema } from "./password-schemas";
import { RememberedFooter } from "./RememberedFooter";

/** "/forgotten-password": asks the service to mail a reset link. */
export function ForgottenPasswordPage() {
  const form = useValidatedForm(forgottenPasswordSchema, { email: "", cfTurnstileToken: "" });
  const { errors } = form.formState;
  const forgotPassword = useForgotPassword();

  return (
    <AccountScreenFrame
      title="Forgotten password"
      description="Enter your email below to begin the password reset process."
      footer={<RememberedFooter />}
    >
      <form noValidate onSubmit={form.handleSubmit((values) => forgotPassword.mutate(values))} className="grid gap-4">
        <FormField id="email" label="Email" required error={errors.email?.message}>
          <Input
            type="email"
            autoComplete="email"
            {...form.register("email")}
            {...fieldInputProps("email", errors.email?.message)}
          />
        </FormField>
        <Turnstile action="request-password-reset" onSuccess={(token) => form.setValue("cfTurnstileToken", token)} />
        <Button type="submit" className="w-full" busy={forgotPassword.isPending}>
          Submit
        </Button>
      </form>
    </AccountScreenFrame>
  );
}
