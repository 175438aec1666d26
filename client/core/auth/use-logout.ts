import { useAuthAction } from "./use-auth-action";

// The sign-in answers are not asked again here: forgetting the token marks them
// stale, and the page the sign-out goes to asks afresh.
export function useLogout() {
  return useAuthAction<void>((frame) => frame.authProvider.logout(), {
    fallbackTitle: "Logout Error",
    fallbackDescription: "Something went wrong during logout",
    newEntry: true,
  });
}
