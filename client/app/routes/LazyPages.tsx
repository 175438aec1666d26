import { lazy, Suspense, type ComponentType } from "react";

// The screens load on first use: a start needs only one of them, and the form and
// schema libraries come along only with the screens that use them.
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
export const ProjectListPage = lazyPage(() => import("@/projects/list/ProjectListPage"), "ProjectListPage");
export const ProjectPage = lazyPage(() => import("@/projects/detail/ProjectPage"), "ProjectPage");
export const BudgetRequestPage = lazyPage(
  () => import("@/projects/budget-requests/BudgetRequestPage"),
  "BudgetRequestPage",
);
export const AccountSettingsPage = lazyPage(
  () => import("@/settings/account/AccountSettingsPage"),
  "AccountSettingsPage",
);
export const OrganizationSettingsPage = lazyPage(
  () => import("@/settings/organization/OrganizationSettingsPage"),
  "OrganizationSettingsPage",
);
