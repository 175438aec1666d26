import { expect, it } from "vitest";
import { firstScreens } from "./first-screen";
import * as Screens from "./LazyPages";

const name = (screen: unknown) => Object.entries(Screens).find(([, value]) => value === screen)?.[0];

it.each([
  ["/", true, ["SignedInFrame", "ProjectListPage"]],
  ["/projects", true, ["SignedInFrame", "ProjectListPage"]],
  ["/projects/7", true, ["SignedInFrame", "ProjectPage"]],
  ["/budget-requests/3", true, ["SignedInFrame", "BudgetRequestPage"]],
  ["/organization/settings", true, ["SignedInFrame", "OrganizationSettingsPage"]],
  // the signed-out pages send a signed-in user home
  ["/login", true, ["SignedInFrame", "ProjectListPage"]],
  ["/register/invite/abc", true, ["SignedInFrame", "ProjectListPage"]],
  // onboarding and unknown addresses: the shell, whose page is not known yet
  ["/onboarding", true, ["SignedInFrame"]],
  ["/nowhere", true, ["SignedInFrame"]],
  ["/login", false, ["SignInPage"]],
  ["/register/invite/abc", false, ["InviteRegisterPage"]],
  ["/change-password/xyz", false, ["ChangePasswordPage"]],
  ["/login-callback", false, ["LoginCallbackPage"]],
  // every signed-in address leads a signed-out user to the sign-in form
  ["/projects/7", false, ["SignInPage"]],
  ["/", false, ["SignInPage"]],
])("the first screen at %s (signed in: %s) is %j", (pathname, signedIn, expected) => {
  expect(firstScreens(pathname, signedIn).map(name)).toEqual(expected);
});
