import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useLocation, useNavigate } from "react-router";
import type { BaseRecord, Filter, Sorter } from "@/core/data-provider-types";
import { useList } from "@/core/data/use-list";
import { useFrameResources } from "@/core/resources/ResourcesProvider";
import { readTableState, writeTableState } from "./table-search";

export interface UseTableParams {
  resource: string;
  pagination?: { current?: number; pageSize?: number };
  sorters?: { initial?: Sorter[] };
  /** `permanent` filters always apply and never reach the address. */
  filters?: { initial?: Filter[]; permanent?: Filter[] };
  /** Mirror the table's state into the address; the frame option decides when not given. */
  syncWithLocation?: boolean;
}

function filterKey(filter: Filter): string {
  return "field" in filter ? filter.field : (filter.key ?? "");
}

/** A server-paged list read with its page, page size, sorting and filters, optionally kept in the address. */
export function useTable<T = BaseRecord>({
  resource,
  pagination = {},
  sorters = {},
  filters = {},
  syncWithLocation,
}: UseTableParams) {
  const { options } = useFrameResources();
  const sync = syncWithLocation ?? options.syncWithLocation;
  const location = useLocation();
  const navigate = useNavigate();

  // The address is read once, when the table starts.
  const [start] = useState(() => (sync ? readTableState(location.search) : {}));
  const [current, setCurrent] = useState(start.current ?? pagination.current ?? 1);
  const [pageSize, setPageSizeState] = useState(start.pageSize ?? pagination.pageSize ?? 10);
  const [tableSorters, setSorters] = useState<Sorter[]>(start.sorters ?? sorters.initial ?? []);
  const permanent = useMemo(() => filters.permanent ?? [], [filters.permanent]);
  const [tableFilters, setFiltersState] = useState<Filter[]>(start.filters ?? filters.initial ?? []);

  const searchRef = useRef(location.search);
  searchRef.current = location.search;
  const pathRef = useRef(location.pathname);
  pathRef.current = location.pathname;

  useEffect(() => {
    if (!sync) return;
    const search = writeTableState(searchRef.current, {
      current,
      pageSize,
      sorters: tableSorters,
      filters: tableFilters,
    });
    if (search !== searchRef.current) navigate({ pathname: pathRef.current, search }, { replace: true });
  }, [sync, current, pageSize, tableSorters, tableFilters, navigate]);

  const setPageSize = useCallback((size: number) => {
    setPageSizeState(size);
    setCurrent(1);
  }, []);
  const setFilters = useCallback((next: Filter[]) => {
    setFiltersState(next);
    setCurrent(1);
  }, []);

  // Fixed filters win over a table filter on the same field.
  const fixedKeys = new Set(permanent.map(filterKey));
  const appliedFilters = [...permanent, ...tableFilters.filter((filter) => !fixedKeys.has(filterKey(filter)))];

  const tableQuery = useList<T>({
    resource,
    pagination: { current, pageSize, mode: "server" },
    sorters: tableSorters,
    filters: appliedFilters,
  });
  const total = tableQuery.data?.total ?? 0;

  return {
    tableQuery,
    current,
    setCurrent,
    pageSize,
    setPageSize,
    sorters: tableSorters,
    setSorters,
    filters: tableFilters,
    setFilters,
    pageCount: Math.max(1, Math.ceil(total / pageSize)),
  };
}
