import type { RegisterParams } from "@/core/auth-types";
import { useAuthAction } from "./use-auth-action";

export function useRegister() {
  return useAuthAction<RegisterParams>((frame, params) => frame.authProvider.register(params), {
    fallbackTitle: "Register Error",
    fallbackDescription: "Error while registering",
    refreshSignIn: true,
  });
}
