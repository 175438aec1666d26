import { toast } from "./toast-store";

export type NotificationType = "success" | "error" | "progress";

export interface OpenNotificationParams {
  key?: string;
  message: string;
  description?: string;
  type: NotificationType;
}

export interface NotificationProvider {
  open(params: OpenNotificationParams): void;
  close(key: string): void;
}

/** Every notification of the frame becomes one toast that closes after 5 seconds; the type does not change its look. */
export const NotificationAdapter: NotificationProvider = {
  open({ key, message, description }) {
    toast({ title: message, description, duration: 5000, key });
  },
  close() {},
};
