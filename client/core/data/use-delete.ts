import { useMutation, useQueryClient } from "@tanstack/react-query";
import type { BaseRecord, DataResult, Meta, RecordId } from "@/core/data-provider-types";
import { useFrame } from "./FrameProvider";
import { defaultTexts } from "./notifications";
import { dataKeys } from "./query-keys";
import { reportWriteFailure, reportWriteSuccess, type WriteNotificationOptions } from "./write-notifications";

export interface DeleteVariables<T, V> extends WriteNotificationOptions<DataResult<T>> {
  resource: string;
  id: RecordId;
  /** Sent as the request body when given. */
  values?: V;
  meta?: Meta;
}

/**
 * Sends a delete once; whatever the outcome, the resource's lists and
 * several-records reads are read again; on success the record's own cached read is dropped.
 */
export function useDelete<T = BaseRecord, V = unknown>() {
  const frame = useFrame();
  const queryClient = useQueryClient();
  return useMutation<DataResult<T>, unknown, DeleteVariables<T, V>>({
    mutationFn: ({ resource, id, values, meta }) =>
      frame.dataProvider.deleteOne<T, V>({ resource, id, variables: values, meta }),
    onSuccess: (data, variables) => {
      queryClient.removeQueries({ queryKey: dataKeys.one(variables.resource, variables.id) });
      reportWriteSuccess(frame, data, variables, defaultTexts.deleteSuccess(variables.resource));
    },
    onError: (error, variables) => reportWriteFailure(frame, error, variables, defaultTexts.deleteError(error)),
    onSettled: async (_data, _error, { resource }) => {
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: dataKeys.lists(resource) }),
        queryClient.invalidateQueries({ queryKey: dataKeys.manyReads(resource) }),
      ]);
    },
  });
}
