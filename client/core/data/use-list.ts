import { keepPreviousData, useQuery } from "@tanstack/react-query";
import type { BaseRecord, Filter, GetListResult, Meta, Pagination, Sorter } from "@/core/data-provider-types";
import { useFrame } from "./FrameProvider";
import { dataKeys } from "./query-keys";
import { readMeta, type ReadNotificationOptions } from "./read-meta";

export interface UseListParams<T> extends ReadNotificationOptions<GetListResult<T>> {
  resource: string;
  pagination?: Pagination;
  sorters?: Sorter[];
  filters?: Filter[];
  meta?: Meta;
  enabled?: boolean;
}

/** A list read; the previous page stays on screen while the next one loads. */
export function useList<T = BaseRecord>({
  resource,
  pagination = {},
  sorters = [],
  filters = [],
  meta,
  enabled = true,
  ...notifications
}: UseListParams<T>) {
  const frame = useFrame();
  const mode = pagination.mode ?? "server";
  const current = pagination.current ?? 1;
  const pageSize = pagination.pageSize ?? 10;
  // In mode "client" the whole list is read once and paged here.
  const requested: Pagination = mode === "server" ? { current, pageSize, mode } : { mode };

  return useQuery({
    queryKey: dataKeys.list(resource, { pagination: requested, sorters, filters, meta: meta ?? {} }),
    queryFn: () => frame.dataProvider.getList<T>({ resource, pagination: requested, sorters, filters, meta }),
    placeholderData: keepPreviousData,
    enabled,
    meta: readMeta(frame, notifications),
    select:
      mode === "client"
        ? (result: GetListResult<T>) => ({
            data: result.data.slice((current - 1) * pageSize, current * pageSize),
            total: result.total,
          })
        : undefined,
  });
}
