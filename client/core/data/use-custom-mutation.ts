import { useMutation } from "@tanstack/react-query";
import type { CustomMethod, DataResult, Meta } from "@/core/data-provider-types";
import { useFrame } from "./FrameProvider";
import { defaultTexts } from "./notifications";
import { reportWriteFailure, reportWriteSuccess, type WriteNotificationOptions } from "./write-notifications";

export interface CustomMutationVariables<T, V> extends WriteNotificationOptions<DataResult<T>> {
  /** Absolute address. */
  url: string;
  method: Extract<CustomMethod, "post" | "put" | "patch" | "delete">;
  values?: V;
  headers?: Record<string, string>;
  meta?: Meta;
}

/** A write outside the resource operations; it marks nothing out of date, the caller re-reads what it needs. */
export function useCustomMutation<T = unknown, V = unknown>() {
  const frame = useFrame();
  return useMutation<DataResult<T>, unknown, CustomMutationVariables<T, V>>({
    mutationFn: ({ url, method, values, headers, meta }) =>
      frame.dataProvider.custom<T, V>({ url, method, payload: values, headers, meta }),
    onSuccess: (data, variables) => reportWriteSuccess(frame, data, variables, undefined),
    onError: (error, variables) => reportWriteFailure(frame, error, variables, defaultTexts.readError(error)),
  });
}
