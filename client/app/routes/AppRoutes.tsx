import { Navigate, Route, Routes } from "react-router";
import { homeRoute } from "@/core/resources/resource-table";
import { useFrameResources } from "@/core/resources/ResourcesProvider";
import {
  AccountSettingsPage,
  BudgetRequestPage,
  ChangePasswordPage,
  ForgottenPasswordPage,
  InviteRegisterPage,
  LoginCallbackPage,
  NotFoundPage,
  OnboardingPage,
  OrganizationSettingsPage,
  ProjectListPage,
  ProjectPage,
  RegisterPage,
  SignedInFrame,
  SignInPage,
} from "./LazyPages";
import { PageErrorBoundary } from "./PageErrorBoundary";
import { OrganizationGuard, ONBOARDING_PATH } from "./OrganizationGuard";
import { SignInGuard } from "./SignInGuard";

function GoHome() {
  const { resources } = useFrameResources();
  return <Navigate to={homeRoute(resources)} />;
}

/** Every address of the client: the signed-in group and the signed-out group, each behind the sign-in check. */
export function AppRoutes() {
  return (
    <Routes>
      {/* The keys make a change of group mount a fresh guard, which asks the check anew. */}
      <Route element={<SignInGuard key="authenticated-inner" group="authenticated-inner" />}>
        <Route element={<OrganizationGuard onboarding={<OnboardingPage />} />}>
          {/* The guard itself shows onboarding here. */}
          <Route path={ONBOARDING_PATH} element={null} />
          <Route element={<SignedInFrame />}>
            <Route index element={<GoHome />} />
            <Route path="/projects" element={<ProjectListPage />} />
            <Route path="/projects/:id" element={<ProjectPage />} />
            <Route path="/budget-requests/:id" element={<BudgetRequestPage />} />
            <Route path="/account/settings" element={<AccountSettingsPage />} />
            <Route path="/organization/settings" element={<OrganizationSettingsPage />} />
            {/* Addresses that belong to the table without a page of their own: the frame with nothing in it. */}
            <Route path="/budget-requests" element={null} />
            <Route path="/account" element={null} />
            <Route path="/organization" element={null} />
            <Route path="*" element={<NotFoundPage />} />
          </Route>
        </Route>
      </Route>
      <Route element={<SignInGuard key="authenticated-outer" group="authenticated-outer" />}>
        <Route element={<PageErrorBoundary />}>
          <Route path="/login" element={<SignInPage />} />
          <Route path="/login-callback" element={<LoginCallbackPage />} />
          <Route path="/register" element={<RegisterPage />} />
          <Route path="/register/invite/:code" element={<InviteRegisterPage />} />
          <Route path="/forgotten-password" element={<ForgottenPasswordPage />} />
          <Route path="/change-password/:code" element={<ChangePasswordPage />} />
        </Route>
      </Route>
    </Routes>
  );
}
