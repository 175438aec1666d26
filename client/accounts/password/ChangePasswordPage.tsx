import { Controller } from "react-hook-form";
import { useParams } from "react-router";
import { useUpdatePassword } from "@/core/auth/use-update-password";
import { AccountScreenFrame } from "../AccountScreenFrame";
import { FormField, fieldInputProps } from "@/ui/FormField";
import { PasswordInput } from "../forms/PasswordInput";
import { useValidatedForm } from "@/ui/use-validated-form";
import { Button } from "@/ui/Button";
import { Input } from "@/ui/Input";
import { changePasswordSchema } from "./password-schemas";
import { RememberedFooter } from "./RememberedFooter";

/** "/change-password/:code": a new password with the code of the reset link (sent only in the path). */
export function ChangePasswordPage() {
  const { code = "" } = useParams();
  return <ChangePasswordForm key={code} passwordResetCode={code} />;
}

function ChangePasswordForm({ passwordResetCode }: { passwordResetCode: string }) {
  const form = useValidatedForm(changePasswordSchema, { email: "", password: "", passwordResetCode });
  const { errors } = form.formState;
  const updatePassword = useUpdatePassword();

  return (
    <AccountScreenFrame
      title="Change password"
      description="Enter the below fields to change your password."
      footer={<RememberedFooter />}
    >
      <form noValidate onSubmit={form.handleSubmit((values) => updatePassword.mutate(values))} className="grid gap-4">
        <FormField id="email" label="Email" required error={errors.email?.message}>
          <Input
            type="email"
            autoComplete="email"
            {...form.register("email")}
            {...fieldInputProps("email", errors.email?.message)}
          />
        </FormField>
        <FormField id="password" label="New password" required error={errors.password?.message}>
          <Controller
            control={form.control}
            name="password"
            render={({ field }) => (
              <PasswordInput
                autoComplete="new-password"
                {...field}
                {...fieldInputProps("password", errors.password?.message)}
              />
            )}
          />
        </FormField>
        <Button type="submit" className="w-full" busy={updatePassword.isPending}>
          Update
        </Button>
      </form>
    </AccountScreenFrame>
  );
}
