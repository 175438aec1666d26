import { Outlet, useLocation, useNavigate } from "react-router";
import { ErrorBoundary } from "@/core/errors/ErrorBoundary";

/** The routed page below, behind its own error boundary; moving to another address tries again. */
export function PageErrorBoundary() {
  const location = useLocation();
  const navigate = useNavigate();
  return (
    <ErrorBoundary resetKey={location.pathname} onBack={() => navigate("/projects")}>
      <Outlet />
    </ErrorBoundary>
  );
}
