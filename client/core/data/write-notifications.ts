import type { FrameProviders } from "./FrameProvider";
import { notify, type NotificationOverride, type NotificationTexts } from "./notifications";

export interface WriteNotificationOptions<T> {
  successNotification?: NotificationOverride<T>;
  errorNotification?: NotificationOverride<unknown>;
}

export function reportWriteSuccess<T>(
  frame: FrameProviders,
  data: T,
  options: WriteNotificationOptions<T>,
  fallback: NotificationTexts | undefined,
): void {
  notify(frame.notificationProvider, data, options.successNotification, fallback, "success");
}

/** Hands the failure to the auth provider's onError, then shows it. */
export function reportWriteFailure(
  frame: FrameProviders,
  error: unknown,
  options: Pick<WriteNotificationOptions<unknown>, "errorNotification">,
  fallback: NotificationTexts,
): void {
  void frame.authProvider.onError(error);
  notify(frame.notificationProvider, error, options.errorNotification, fallback, "error");
}
