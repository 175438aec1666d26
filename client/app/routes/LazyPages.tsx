import { lazy, Suspense, type ComponentType } from "react";

// The account screens load on first use: a signed-in start never needs them, nor the
// form and schema libraries they bring along.
function lazyPage<Name extends string>(load: () => Promise<Record<Name, ComponentType>>, name: Name) {
  const Page = lazy(async (): Promise<{ default: ComponentType }> => ({ default: (await load())[name] }));
  return function LazyPage() {
    return (
      <Suspense fallback={null}>
        <Page />
      </Suspense>
    );
  };
}

export const SignInPage = lazyPage(() => import("@/accounts/sign-in/SignInPage"), "SignInPage");
export const RegisterPage = lazyPage(() => import("@/accounts/register/RegisterPage"), "RegisterPage");
export const InviteRegisterPage = lazyPage(
  () => import("@/accounts/register/InviteRegisterPage"),
  "InviteRegisterPage",
);
export const ForgottenPasswordPage = lazyPage(
  () => import("@/accounts/password/ForgottenPasswordPage"),
  "ForgottenPasswordPage",
);
export const ChangePasswordPage = lazyPage(
  () => import("@/accounts/password/ChangePasswordPage"),
  "ChangePasswordPage",
);
export const OnboardingPage = lazyPage(() => import("@/accounts/onboarding/OnboardingPage"), "OnboardingPage");
