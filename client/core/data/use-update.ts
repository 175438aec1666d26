import { useMutation, useQueryClient } from "@tanstack/react-query";
import type { BaseRecord, DataResult, Meta, RecordId } from "@/core/data-provider-types";
import { useFrame } from "./FrameProvider";
import { defaultTexts } from "./notifications";
import { dataKeys } from "./query-keys";
import { reportWriteFailure, reportWriteSuccess, type WriteNotificationOptions } from "./write-notifications";

export interface UpdateVariables<T, V> extends WriteNotificationOptions<DataResult<T>> {
  resource: string;
  id: RecordId;
  values: V;
  meta?: Meta;
}

/** Sends an update once; whatever the outcome, the resource's lists, several-records reads and the record are read again. */
export function useUpdate<T = BaseRecord, V = unknown>() {
  const frame = useFrame();
  const queryClient = useQueryClient();
  return useMutation<DataResult<T>, unknown, UpdateVariables<T, V>>({
    mutationFn: ({ resource, id, values, meta }) =>
      frame.dataProvider.update<T, V>({ resource, id, variables: values, meta }),
    onSuccess: (data, variables) =>
      reportWriteSuccess(frame, data, variables, defaultTexts.updateSuccess(variables.resource)),
    onError: (error, variables) =>
      reportWriteFailure(frame, error, variables, defaultTexts.updateError(variables.resource, error)),
    onSettled: async (_data, _error, { resource, id }) => {
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: dataKeys.lists(resource) }),
        queryClient.invalidateQueries({ queryKey: dataKeys.manyReads(resource) }),
        queryClient.invalidateQueries({ queryKey: dataKeys.one(resource, id) }),
      ]);
    },
  });
}
