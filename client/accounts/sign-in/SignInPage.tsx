import { useRef, useState } from "react";
import { Controller } from "react-hook-form";
import { useNavigate } from "react-router";
import { useQueryClient } from "@tanstack/react-query";
import type { AuthResult } from "@/core/auth-types";
import { useFrame } from "@/core/data/FrameProvider";
import { authKeys } from "@/core/auth/auth-keys";
import { useLogin } from "@/core/auth/use-login";
import { useFirstScreen } from "@/core/startup/first-screen";
import { AccountScreenFrame } from "../AccountScreenFrame";
import { Turnstile, type TurnstileHandle } from "../captcha/Turnstile";
import { FormField, fieldInputProps } from "@/ui/FormField";
import { InputOTP } from "../InputOTP";
import { PasswordInput } from "../forms/PasswordInput";
import { useFormWithDeferredRules } from "@/ui/use-form-with-deferred-rules";
import { Button } from "@/ui/Button";
import { Input } from "@/ui/Input";
import { TextLink } from "@/ui/TextLink";
import { GoogleGlyph } from "./GoogleGlyph";
import type { SignInValues } from "./sign-in-schema";

const loadRules = () => import("./sign-in-schema").then((rules) => rules.signInRules);

/** "/login": e-mail and password (then a one-time code when the account asks for one), or Google. */
export function SignInPage() {
  const form = useFormWithDeferredRules(loadRules, {
    email: "",
    password: "",
    cfTurnstileToken: "",
    oneTimePassword: "",
  });
  const { errors } = form.formState;
  const [busy, setBusy] = useState(false);
  const [codeStep, setCodeStep] = useState(false);
  const captcha = useRef<TurnstileHandle>(null);
  const { authProvider, notificationProvider } = useFrame();
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const googleLogin = useLogin();
  useFirstScreen("sign-in", true);

  const signIn = async (values: SignInValues) => {
    setBusy(true);
    const result = await authProvider.login(values).catch((): AuthResult => ({ success: false }));
    setBusy(false);
    if (result.success) {
      // Drop the old "signed out" answer so the signed-in guard waits for the new one.
      void queryClient.resetQueries({ queryKey: authKeys.all });
      navigate(result.redirectTo ?? "/");
    } else if (result.missingRequiredTwoFactorAuthentication) {
      setCodeStep(true);
    } else {
      notificationProvider.open({
        key: "login-error",
        message: result.error?.message || "Something went wrong.",
        description: result.error?.name || "Please try again.",
        type: "error",
      });
    }
    captcha.current?.reset();
  };

  return (
    <AccountScreenFrame
      title="Login"
      description="Enter your credentials below to login to your account."
      footer={
        <>
          Looking to create an organization? <TextLink to="/register">Get started</TextLink>
        </>
      }
    >
      <form
        noValidate
        onSubmit={form.handleSubmit(signIn)}
        // The rules are there before the first check as soon as the form is used.
        onFocus={() => void loadRules().catch(() => {})}
        className="grid gap-4"
      >
        {codeStep ? (
          <FormField
            id="oneTimePassword"
            label="One-time password"
            error={errors.oneTimePassword?.message}
            className="justify-items-center"
          >
            <Controller
              control={form.control}
              name="oneTimePassword"
              render={({ field }) => (
                <InputOTP {...field} {...fieldInputProps("oneTimePassword", errors.oneTimePassword?.message)} />
              )}
            />
          </FormField>
        ) : null}
        <div hidden={codeStep} className="grid gap-4">
          <FormField id="email" label="Email" error={errors.email?.message}>
            <Input
              type="email"
              autoComplete="email"
              {...form.register("email")}
              {...fieldInputProps("email", errors.email?.message)}
            />
          </FormField>
          <FormField
            id="password"
            label="Password"
            error={errors.password?.message}
            aside={
              <TextLink to="/forgotten-password" className="text-sm">
                Forgot your password?
              </TextLink>
            }
          >
            <PasswordInput
              autoComplete="current-password"
              {...form.register("password")}
              {...fieldInputProps("password", errors.password?.message)}
            />
          </FormField>
        </div>
        <Turnstile ref={captcha} action="login" onSuccess={(token) => form.setValue("cfTurnstileToken", token)} />
        <Button type="submit" className="w-full" busy={busy}>
          Sign in
        </Button>
      </form>
      <div className="relative my-4 flex items-center">
        <span className="w-full border-t" />
        <span className="absolute inset-x-0 mx-auto w-fit bg-card px-2 text-xs text-muted-foreground uppercase">
          Or continue with
        </span>
      </div>
      <Button variant="outline" className="w-full" onClick={() => googleLogin.mutate({ providerName: "google" })}>
        <GoogleGlyph />
        Google
      </Button>
    </AccountScreenFrame>
  );
}
