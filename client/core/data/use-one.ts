import { useQuery } from "@tanstack/react-query";
import type { BaseRecord, DataResult, Meta, RecordId } from "@/core/data-provider-types";
import { useFrame } from "./FrameProvider";
import { dataKeys } from "./query-keys";
import { readMeta, type ReadNotificationOptions } from "./read-meta";

export interface UseOneParams<T> extends ReadNotificationOptions<DataResult<T>> {
  resource: string;
  /** Nothing is read while the id is unknown. */
  id: RecordId | undefined;
  meta?: Meta;
  enabled?: boolean;
}

export function useOne<T = BaseRecord>({ resource, id, meta, enabled = true, ...notifications }: UseOneParams<T>) {
  const frame = useFrame();
  return useQuery({
    queryKey: dataKeys.oneWithMeta(resource, id ?? "", meta),
    queryFn: () => frame.dataProvider.getOne<T>({ resource, id: id as RecordId, meta }),
    enabled: enabled && id !== undefined && id !== "",
    meta: readMeta(frame, notifications),
  });
}
