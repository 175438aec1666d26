import type { UpdatePasswordParams } from "@/core/auth-types";
import { useAuthAction } from "./use-auth-action";

export function useUpdatePassword() {
  return useAuthAction<UpdatePasswordParams>((frame, params) => frame.authProvider.updatePassword(params), {
    fallbackTitle: "Update Password Error",
    fallbackDescription: "Error while updating password",
  });
}
