import { isUnansweredCall } from "@/core/http-error";
import type { FrameProviders } from "./FrameProvider";
import { notify, unreachableWriteTexts, type NotificationOverride, type NotificationTexts } from "./notifications";

export interface WriteNotificationOptions<T> {
  successNotification?: NotificationOverride<T>;
  errorNotification?: NotificationOverride<unknown>;
  /** The caller says itself, beside what was typed, when the service could not be reached. */
  showsUnreachable?: boolean;
}

export function reportWriteSuccess<T>(
  frame: FrameProviders,
  data: T,
  options: WriteNotificationOptions<T>,
  fallback: NotificationTexts | undefined,
): void {
  notify(frame.notificationProvider, data, options.successNotification, fallback, "success");
}

/**
 * Hands the failure to the auth provider's onError, then shows it. A write that
 * got no answer says so instead of naming a status, unless its caller says it.
 */
export function reportWriteFailure(
  frame: FrameProviders,
  error: unknown,
  options: Pick<WriteNotificationOptions<unknown>, "errorNotification" | "showsUnreachable">,
  fallback: NotificationTexts,
): void {
  void frame.authProvider.onError(error);
  if (!isUnansweredCall(error)) {
    notify(frame.notificationProvider, error, options.errorNotification, fallback, "error");
  } else if (!options.showsUnreachable && options.errorNotification !== false) {
    notify(frame.notificationProvider, error, undefined, unreachableWriteTexts, "error");
  }
}
