import { useQuery } from "@tanstack/react-query";
import type { CustomMethod, DataResult, Filter, Meta, Sorter } from "@/core/data-provider-types";
import { useFrame } from "./FrameProvider";
import { dataKeys } from "./query-keys";
import { readMeta, type ReadNotificationOptions } from "./read-meta";

export interface UseCustomParams<T> extends ReadNotificationOptions<DataResult<T>> {
  /** Absolute address. */
  url: string;
  method: CustomMethod;
  config?: {
    sorters?: Sorter[];
    filters?: Filter[];
    query?: Record<string, unknown>;
    payload?: unknown;
    headers?: Record<string, string>;
  };
  meta?: Meta;
  enabled?: boolean;
}

/** A read of an address outside the resource operations. */
export function useCustom<T = unknown>({
  url,
  method,
  config = {},
  meta,
  enabled = true,
  ...notifications
}: UseCustomParams<T>) {
  const frame = useFrame();
  return useQuery({
    queryKey: dataKeys.custom({ url, method, config, meta: meta ?? {} }),
    queryFn: () => frame.dataProvider.custom<T>({ url, method, ...config, meta }),
    enabled,
    meta: readMeta(frame, notifications),
  });
}
