import { useMutation, useQueryClient } from "@tanstack/react-query";
import type { BaseRecord, DataResult, Meta } from "@/core/data-provider-types";
import { useFrame } from "./FrameProvider";
import { defaultTexts } from "./notifications";
import { dataKeys } from "./query-keys";
import { reportWriteFailure, reportWriteSuccess, type WriteNotificationOptions } from "./write-notifications";

export interface CreateVariables<T, V> extends WriteNotificationOptions<DataResult<T>> {
  resource: string;
  values: V;
  meta?: Meta;
}

/** Sends a create once; on success every list and several-records read of the resource is read again. */
export function useCreate<T = BaseRecord, V = unknown>() {
  const frame = useFrame();
  const queryClient = useQueryClient();
  return useMutation<DataResult<T>, unknown, CreateVariables<T, V>>({
    mutationFn: ({ resource, values, meta }) => frame.dataProvider.create<T, V>({ resource, variables: values, meta }),
    onSuccess: async (data, variables) => {
      reportWriteSuccess(frame, data, variables, defaultTexts.createSuccess(variables.resource));
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: dataKeys.lists(variables.resource) }),
        queryClient.invalidateQueries({ queryKey: dataKeys.manyReads(variables.resource) }),
      ]);
    },
    onError: (error, variables) =>
      reportWriteFailure(frame, error, variables, defaultTexts.createError(variables.resource, error)),
  });
}
