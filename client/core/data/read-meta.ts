import { isUnansweredCall } from "@/core/http-error";
import type { FrameProviders } from "./FrameProvider";
import { defaultTexts, notify, type NotificationOverride } from "./notifications";
import type { FrameOperationMeta } from "./query-client";

export interface ReadNotificationOptions<T> {
  /** Reads show nothing on success unless the call gives texts. */
  successNotification?: NotificationOverride<T>;
  errorNotification?: NotificationOverride<unknown>;
}

/** What a read reports once its last try has failed, or when it succeeds. */
export function readMeta<T>(frame: FrameProviders, options: ReadNotificationOptions<T>): FrameOperationMeta {
  const { successNotification, errorNotification } = options;
  return {
    onFailure: (error) => {
      void frame.authProvider.onError(error);
      // The connection banner speaks for reads that got no answer.
      if (isUnansweredCall(error)) return;
      notify(frame.notificationProvider, error, errorNotification, defaultTexts.readError(error), "error");
    },
    onSuccess:
      successNotification === undefined
        ? undefined
        : (data) => notify(frame.notificationProvider, data as T, successNotification, undefined, "success"),
  };
}
