import { lazy, Suspense, type ComponentType } from "react";

/** A screen whose code loads on first use, and the call that starts that load ahead of time. */
export type LazyScreen = ComponentType & { preload: () => Promise<unknown> };

// The screens load on first use: a start needs only one of them, and the form and
// schema libraries come along only with the screens that use them.
function lazyScreen<Name extends string>(load: () => Promise<Record<Name, ComponentType>>, name: Name): LazyScreen {
  let loading: Promise<Record<Name, ComponentType>> | undefined;
  const preload = () =>
    (loading ??= load().catch((error: unknown) => {
      loading = undefined; // a later render may try again
      throw error;
    }));
  const Screen = lazy(async (): Promise<{ default: ComponentType }> => ({ default: (await preload())[name] }));
  function LazyScreen() {
    return (
      <Suspense fallback={null}>
        <Screen />
      </Suspense>
    );
  }
  return Object.assign(LazyScreen, { preload });
}

export const SignedInFrame = lazyScreen(() => import("@/app/layout/SignedInFrame"), "SignedInFrame");
export const NotFoundPage = lazyScreen(() => import("./NotFoundPage"), "NotFoundPage");
export const LoginCallbackPage = lazyScreen(() => import("@/core/auth/LoginCallbackPage"), "LoginCallbackPage");

export const SignInPage = lazyScreen(() => import("@/accounts/sign-in/SignInPage"), "SignInPage");
export const RegisterPage = lazyScreen(() => import("@/accounts/register/RegisterPage"), "RegisterPage");
export const InviteRegisterPage = lazyScreen(
  () => import("@/accounts/register/InviteRegisterPage"),
  "InviteRegisterPage",
);
export const ForgottenPasswordPage = lazyScreen(
  () => import("@/accounts/password/ForgottenPasswordPage"),
  "ForgottenPasswordPage",
);
export const ChangePasswordPage = lazyScreen(
  () => import("@/accounts/password/ChangePasswordPage"),
  "ChangePasswordPage",
);
export const OnboardingPage = lazyScreen(() => import("@/accounts/onboarding/OnboardingPage"), "OnboardingPage");
export const ProjectListPage = lazyScreen(() => import("@/projects/list/ProjectListPage"), "ProjectListPage");
export const ProjectPage = lazyScreen(() => import("@/projects/detail/ProjectPage"), "ProjectPage");
export const BudgetRequestPage = lazyScreen(
  () => import("@/projects/budget-requests/BudgetRequestPage"),
  "BudgetRequestPage",
);
export const AccountSettingsPage = lazyScreen(
  () => import("@/settings/account/AccountSettingsPage"),
  "AccountSettingsPage",
);
export const OrganizationSettingsPage = lazyScreen(
  () => import("@/settings/organization/OrganizationSettingsPage"),
  "OrganizationSettingsPage",
);
