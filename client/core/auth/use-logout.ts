import { useAuthAction } from "./use-auth-action";

export function useLogout() {
  return useAuthAction<void>((frame) => frame.authProvider.logout(), {
    fallbackTitle: "Logout Error",
    fallbackDescription: "Something went wrong during logout",
    newEntry: true,
    refreshSignIn: true,
  });
}
