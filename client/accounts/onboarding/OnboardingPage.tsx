import { LogOut } from "lucide-react";
import { useNavigate } from "react-router";
import { useCreate } from "@/core/data/use-create";
import { useLogout } from "@/core/auth/use-logout";
import { AccountScreenFrame } from "../AccountScreenFrame";
import { Turnstile } from "../captcha/Turnstile";
import { FormField, fieldInputProps } from "@/ui/FormField";
import { useValidatedForm } from "@/ui/use-validated-form";
import { Button } from "@/ui/Button";
import { Input } from "@/ui/Input";
import { onboardingSchema, type OnboardingValues } from "./onboarding-schema";
import { UnreachableAlert } from "@/core/connection/UnreachableAlert";

/**
 * The first organization of a user who has none, shown by the organization
 * guard on "/onboarding". The create's default notifications apply; once the
 * organization list has been read again the guard takes the user on from "/".
 */
export function OnboardingPage() {
  const form = useValidatedForm(onboardingSchema, { organizationName: "", cfTurnstileToken: "" });
  const { errors } = form.formState;
  const create = useCreate();
  const logout = useLogout();
  const navigate = useNavigate();

  const createTenant = ({ organizationName, cfTurnstileToken }: OnboardingValues) =>
    create.mutate(
      { resource: "tenants", values: { name: organizationName, cfTurnstileToken }, showsUnreachable: true },
      { onSuccess: () => navigate("/") },
    );

  return (
    <AccountScreenFrame
      title="Onboarding"
      description="Please complete the below onboarding."
      fitContent
      below={
        <Button variant="ghost" className="text-destructive" onClick={() => logout.mutate()}>
          <LogOut className="size-4" aria-hidden="true" />
          Logout
        </Button>
      }
    >
      <form noValidate onSubmit={form.handleSubmit(createTenant)} className="grid gap-4">
        <FormField id="organizationName" label="Organization Name" required error={errors.organizationName?.message}>
          <Input
            {...form.register("organizationName")}
            {...fieldInputProps("organizationName", errors.organizationName?.message)}
          />
        </FormField>
        <Turnstile action="create-tenant" onSuccess={(token) => form.setValue("cfTurnstileToken", token)} />
        <UnreachableAlert error={create.error} />
        <Button type="submit" className="w-full" busy={create.isPending}>
          Next
        </Button>
      </form>
    </AccountScreenFrame>
  );
}
