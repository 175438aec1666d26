import { useQuery } from "@tanstack/react-query";
import type { BaseRecord, DataResult, Meta, RecordId } from "@/core/data-provider-types";
import { useFrame } from "./FrameProvider";
import { dataKeys } from "./query-keys";
import { readMeta, type ReadNotificationOptions } from "./read-meta";

export interface UseManyParams<T> extends ReadNotificationOptions<DataResult<T[]>> {
  resource: string;
  ids: RecordId[];
  meta?: Meta;
  enabled?: boolean;
}

export function useMany<T = BaseRecord>({ resource, ids, meta, enabled = true, ...notifications }: UseManyParams<T>) {
  const frame = useFrame();
  return useQuery({
    queryKey: dataKeys.many(resource, ids, meta),
    queryFn: () => frame.dataProvider.getMany<T>({ resource, ids, meta }),
    enabled,
    meta: readMeta(frame, notifications),
  });
}
