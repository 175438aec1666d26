import { TextLink } from "@/ui/TextLink";
import { RegisterForm } from "./RegisterForm";
import { registerSchema } from "./register-schema";

const EMPTY = {
  email: "",
  firstName: "",
  lastName: "",
  password: "",
  acceptedTermsOfService: false,
  cfTurnstileToken: "",
};

/** "/register": an account of one's own; the organization follows at onboarding. */
export function RegisterPage() {
  return (
    <RegisterForm
      schema={registerSchema}
      defaultValues={EMPTY}
      title="Create administrator account"
      description="Enter your information to create an administrator account and an Organization."
      footer={
        <>
          Already have an account? <TextLink to="/login">Sign in</TextLink>
        </>
      }
    />
  );
}
