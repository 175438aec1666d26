import type { ForgotPasswordParams } from "@/core/auth-types";
import { useAuthAction } from "./use-auth-action";

export function useForgotPassword() {
  return useAuthAction<ForgotPasswordParams>((frame, params) => frame.authProvider.forgotPassword(params), {
    fallbackTitle: "Forgot Password Error",
    fallbackDescription: "Error while resetting password",
  });
}
