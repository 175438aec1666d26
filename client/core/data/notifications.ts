import { isHttpError } from "@/core/http-error";
import type { NotificationProvider, NotificationType } from "@/core/notifications/notification-adapter";

export interface NotificationTexts {
  message: string;
  description?: string;
  type?: NotificationType;
}

/** A call's own notification: fixed texts, texts made from the outcome, or false to show none. */
export type NotificationOverride<T> =
  false | NotificationTexts | ((outcome: T) => NotificationTexts | false | undefined);

const SINGULAR: Record<string, string> = {
  projects: "project",
  "budget-requests": "budget-request",
  tenants: "tenant",
  members: "member",
  invites: "invite",
};

/** The resource's English singular, as the default texts name it. */
export function singular(resource: string): string {
  return SINGULAR[resource] ?? resource.replace(/s$/, "");
}

export function statusText(error: unknown): string {
  const status = isHttpError(error) ? error.statusCode : undefined;
  return status === undefined ? "no response" : String(status);
}

export function errorMessage(error: unknown): string {
  if (typeof error === "object" && error !== null && typeof (error as { message?: unknown }).message === "string") {
    return (error as { message: string }).message;
  }
  return "";
}

/** Shows the call's own notification when it gives one, the default otherwise, nothing when switched off. */
export function notify<T>(
  provider: NotificationProvider,
  outcome: T,
  override: NotificationOverride<T> | undefined,
  fallback: NotificationTexts | undefined,
  type: NotificationType,
): void {
  const texts = override === undefined ? fallback : typeof override === "function" ? override(outcome) : override;
  if (!texts) return;
  provider.open({ message: texts.message, description: texts.description, type: texts.type ?? type });
}

/** A write that got no answer may or may not have reached the service. */
export const unreachableWriteTexts: NotificationTexts = {
  message: "Can't reach the Tamiro service",
  description: "The change may not have been saved. Try again once the service is back.",
};

export const defaultTexts = {
  readError: (error: unknown): NotificationTexts => ({
    message: `Error (status code: ${statusText(error)})`,
    description: errorMessage(error),
  }),
  createSuccess: (resource: string): NotificationTexts => ({
    message: `Successfully created ${singular(resource)}`,
    description: "Success",
  }),
  createError: (resource: string, error: unknown): NotificationTexts => ({
    message: `There was an error creating ${singular(resource)} (status code: ${statusText(error)})`,
    description: errorMessage(error),
  }),
  updateSuccess: (resource: string): NotificationTexts => ({
    message: `Successfully updated ${singular(resource)}`,
    description: "Successful",
  }),
  updateError: (resource: string, error: unknown): NotificationTexts => ({
    message: `Error when updating ${singular(resource)} (status code: ${statusText(error)})`,
    description: errorMessage(error),
  }),
  deleteSuccess: (resource: string): NotificationTexts => ({
    message: `Successfully deleted a ${singular(resource)}`,
    description: "Success",
  }),
  deleteError: (error: unknown): NotificationTexts => ({
    message: `Error (status code: ${statusText(error)})`,
    description: errorMessage(error),
  }),
};
