import { matchPath } from "react-router";
import { SignInStore } from "@/core/sign-in-store";
import {
  AccountSettingsPage,
  BudgetRequestPage,
  ChangePasswordPage,
  ForgottenPasswordPage,
  InviteRegisterPage,
  LoginCallbackPage,
  OrganizationSettingsPage,
  ProjectListPage,
  ProjectPage,
  RegisterPage,
  SignedInFrame,
  SignInPage,
  type LazyScreen,
} from "./LazyPages";

const SIGNED_IN_SCREENS: readonly (readonly [string, LazyScreen])[] = [
  ["/", ProjectListPage],
  ["/projects", ProjectListPage],
  ["/projects/:id", ProjectPage],
  ["/budget-requests/:id", BudgetRequestPage],
  ["/account/settings", AccountSettingsPage],
  ["/organization/settings", OrganizationSettingsPage],
];

const SIGNED_OUT_SCREENS: readonly (readonly [string, LazyScreen])[] = [
  ["/login", SignInPage],
  ["/login-callback", LoginCallbackPage],
  ["/register", RegisterPage],
  ["/register/invite/:code", InviteRegisterPage],
  ["/forgotten-password", ForgottenPasswordPage],
  ["/change-password/:code", ChangePasswordPage],
];

const screenAt = (table: typeof SIGNED_IN_SCREENS, pathname: string) =>
  table.find(([pattern]) => matchPath(pattern, pathname) !== null)?.[1];

/**
 * The screens the first render at `pathname` will show, following the sign-in
 * guards' redirects: the signed-out pages lead a signed-in user home, every
 * other address leads a signed-out one to the sign-in form.
 */
export function firstScreens(pathname: string, signedIn: boolean): LazyScreen[] {
  if (!signedIn) return [screenAt(SIGNED_OUT_SCREENS, pathname) ?? SignInPage];
  if (screenAt(SIGNED_OUT_SCREENS, pathname)) return [SignedInFrame, ProjectListPage];
  const page = screenAt(SIGNED_IN_SCREENS, pathname);
  return page ? [SignedInFrame, page] : [SignedInFrame];
}

/**
 * Loads the first screen's code, all of it at once; settles when it is there
 * (or could not be loaded: the screen then tries again when it is shown).
 */
export async function preloadFirstScreen(pathname: string): Promise<void> {
  await Promise.all(
    firstScreens(pathname, SignInStore.getToken() !== null).map((screen) =>
      screen.preload().catch((error: unknown) => console.warn("A screen could not be loaded ahead", error)),
    ),
  );
}
