import { keepPreviousData, useQuery } from "@tanstack/react-query";
import type { BaseRecord, Filter, GetListResult, Meta, Pagination, Sorter } from "@/core/data-provider-types";
import { useFrame, type FrameProviders } from "./FrameProvider";
import { dataKeys } from "./query-keys";
import { readMeta, type ReadNotificationOptions } from "./read-meta";

export interface UseListParams<T> extends ReadNotificationOptions<GetListResult<T>> {
  resource: string;
  pagination?: Pagination;
  sorters?: Sorter[];
  filters?: Filter[];
  meta?: Meta;
  enabled?: boolean;
  /** False when the answer already cached is this screen's own: no read again on mount. */
  refetchOnMount?: boolean;
}

/** What the service is asked for: a page of `pagination`, or in mode "client" the whole list. */
function requestedPagination(pagination: Pagination): Pagination {
  const mode = pagination.mode ?? "server";
  return mode === "server" ? { current: pagination.current ?? 1, pageSize: pagination.pageSize ?? 10, mode } : { mode };
}

/** The key and the read of a list, as `useList` asks it. */
export function listQuery<T = BaseRecord>(
  dataProvider: FrameProviders["dataProvider"],
  {
    resource,
    pagination = {},
    sorters = [],
    filters = [],
    meta,
  }: Pick<UseListParams<T>, "resource" | "pagination" | "sorters" | "filters" | "meta">,
) {
  const requested = requestedPagination(pagination);
  return {
    queryKey: dataKeys.list(resource, { pagination: requested, sorters, filters, meta: meta ?? {} }),
    queryFn: () => dataProvider.getList<T>({ resource, pagination: requested, sorters, filters, meta }),
  };
}

/** A list read; the previous page stays on screen while the next one loads. */
export function useList<T = BaseRecord>({
  resource,
  pagination = {},
  sorters = [],
  filters = [],
  meta,
  enabled = true,
  refetchOnMount = true,
  ...notifications
}: UseListParams<T>) {
  const frame = useFrame();
  const mode = pagination.mode ?? "server";
  const current = pagination.current ?? 1;
  const pageSize = pagination.pageSize ?? 10;

  return useQuery({
    ...listQuery<T>(frame.dataProvider, { resource, pagination, sorters, filters, meta }),
    placeholderData: keepPreviousData,
    enabled,
    refetchOnMount,
    meta: readMeta(frame, notifications),
    // In mode "client" the whole list is read once and paged here.
    select:
      mode === "client"
        ? (result: GetListResult<T>) => ({
            data: result.data.slice((current - 1) * pageSize, current * pageSize),
            total: result.total,
          })
        : undefined,
  });
}
