import { Navigate, useParams, useSearchParams } from "react-router";
import { RegisterForm } from "./RegisterForm";
import { inviteRegisterSchema } from "./register-schema";
import { decodeInviteEmail } from "./invite-email";

/** "/register/invite/:code": an account for an invited address, which joins the inviting organization. */
export function InviteRegisterPage() {
  const [searchParams] = useSearchParams();
  const { code = "" } = useParams();
  const parameter = searchParams.get("email");
  if (parameter === null) return <Navigate to="/login" replace />;
  return (
    <RegisterForm
      key={`${code}:${parameter}`}
      schema={inviteRegisterSchema}
      defaultValues={{
        email: decodeInviteEmail(parameter),
        firstName: "",
        lastName: "",
        password: "",
        acceptedTermsOfService: false,
        cfTurnstileToken: "",
        inviteCode: code,
      }}
      title="Create new account"
      description="Enter your information to create a new account and join the organization."
      emailReadOnly
    />
  );
}
