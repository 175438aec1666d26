import { useMutation, useQueryClient } from "@tanstack/react-query";
import { useLocation, useNavigate } from "react-router";
import type { AuthResult } from "@/core/auth-types";
import { useFrame, type FrameProviders } from "@/core/data/FrameProvider";
import { authKeys } from "./auth-keys";

export interface AuthReaction {
  /** Texts of the failure notification when the result names none. */
  fallbackTitle: string;
  fallbackDescription: string;
  /** Go on with a new history entry instead of replacing the current one. */
  newEntry?: boolean;
  /** Go to the address's `to` parameter, when it has one, instead of `redirectTo`. */
  honourTo?: boolean;
  /** Have the sign-in answers asked again once the action has answered. */
  refreshSignIn?: boolean;
}

/** Only an in-app path is followed; anything else falls back to `redirectTo`. */
function inAppPath(value: string | null): string | undefined {
  return value && value.startsWith("/") && !value.startsWith("//") ? value : undefined;
}

/** Runs an auth action and reacts to its result: notification, navigation, fresh sign-in answers. */
export function useAuthAction<P>(
  run: (frame: FrameProviders, params: P) => Promise<AuthResult>,
  reaction: AuthReaction,
) {
  const frame = useFrame();
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const location = useLocation();
  const notifyFailure = (result?: AuthResult) =>
    frame.notificationProvider.open({
      key: `${reaction.fallbackTitle}-error`,
      message: result?.error?.name || reaction.fallbackTitle,
      description: result?.error?.message || reaction.fallbackDescription,
      type: "error",
    });

  return useMutation<AuthResult, unknown, P>({
    mutationFn: (params) => run(frame, params),
    onSuccess: (result) => {
      // Marked, not dropped: a guard that stays mounted (registration leads on
      // to "/login" in the same group) keeps its page while the answer is asked
      // again; a guard of the other group is mounted afresh and waits for its own.
      if (reaction.refreshSignIn) void queryClient.invalidateQueries({ queryKey: authKeys.all });
      if (!result.success) {
        notifyFailure(result);
        return;
      }
      if (result.successNotification) {
        frame.notificationProvider.open({
          message: result.successNotification.message,
          description: result.successNotification.description,
          type: "success",
        });
      }
      const to = reaction.honourTo ? inAppPath(new URLSearchParams(location.search).get("to")) : undefined;
      const target = to ?? result.redirectTo;
      if (target !== undefined) navigate(target, { replace: !reaction.newEntry });
    },
    onError: () => notifyFailure(),
  });
}
