import type { LoginParams } from "@/core/auth-types";
import { useAuthAction } from "./use-auth-action";

/** The frame's sign-in action (the Google button uses it); goes to `to` of the address after success. */
export function useLogin() {
  return useAuthAction<LoginParams>((frame, params) => frame.authProvider.login(params), {
    fallbackTitle: "Login Error",
    fallbackDescription: "Invalid credentials",
    honourTo: true,
    refreshSignIn: true,
  });
}
