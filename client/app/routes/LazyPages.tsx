import { useEffect, useState, type ComponentType } from "react";

/** A screen whose code loads on first use, and the call that starts that load ahead of time. */
export type LazyScreen = ComponentType & { preload: () => Promise<unknown> };

// The screens load on first use: a start needs only one of them, and the form and
// schema libraries come along only with the screens that use them. They do not
// suspend while loading but show nothing and then the screen: React holds back
// content that replaces a Suspense fallback for a moment, a wait each first
// visit of a screen would pay.
export function lazyScreen<Name extends string>(
  load: () => Promise<Record<Name, ComponentType>>,
  name: Name,
): LazyScreen {
  let loaded: ComponentType | undefined;
  let loading: Promise<ComponentType> | undefined;
  const preload = () =>
    (loading ??= load().then(
      (module) => (loaded = module[name]),
      (error: unknown) => {
        loading = undefined; // a later visit may try again
        throw error;
      },
    ));
  function LazyScreen() {
    const [Screen, setScreen] = useState(() => loaded);
    useEffect(() => {
      if (Screen) return;
      let mounted = true;
      preload().then(
        (component) => mounted && setScreen(() => component),
        // Thrown while rendering, for the error boundary above to catch.
        (error: unknown) =>
          mounted &&
          setScreen(() => {
            throw error;
          }),
      );
      return () => {
        mounted = false;
      };
    }, [Screen]);
    return Screen ? <Screen /> : null;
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
