import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useLocation, useNavigate } from "react-router";
import type { BaseRecord, Filter, Sorter } from "@/core/data-provider-types";
import { useList } from "@/core/data/use-list";
import { useFrameResources } from "@/core/resources/ResourcesProvider";
import { readTableState, writeTableState, type TableLocationState } from "./table-search";

export interface UseTableParams {
  resource: string;
  pagination?: { current?: number; pageSize?: number };
  /** The page sizes the table offers; a size from the address outside them is ignored. */
  pageSizeOptions?: number[];
  sorters?: { initial?: Sorter[] };
  /** `permanent` filters always apply and never reach the address. */
  filters?: { initial?: Filter[]; permanent?: Filter[] };
  /** Mirror the table's state into the address; the frame option decides when not given. */
  syncWithLocation?: boolean;
  /** false: while the table shows its starting state the address carries none of it. */
  defaultsInAddress?: boolean;
  /** Nothing is read until this is true (a filter value that is still on its way, say). */
  enabled?: boolean;
}

function filterKey(filter: Filter): string {
  return "field" in filter ? filter.field : (filter.key ?? "");
}

/** The page that shows the row at this zero-based index. */
export function pageOfRow(rowIndex: number, pageSize: number): number {
  return Math.floor(rowIndex / pageSize) + 1;
}

/** A server-paged list read with its page, page size, sorting and filters, optionally kept in the address. */
export function useTable<T = BaseRecord>({
  resource,
  pagination = {},
  pageSizeOptions,
  sorters = {},
  filters = {},
  syncWithLocation,
  defaultsInAddress = true,
  enabled = true,
}: UseTableParams) {
  const { options } = useFrameResources();
  const sync = syncWithLocation ?? options.syncWithLocation;
  const location = useLocation();
  const navigate = useNavigate();

  const [defaults] = useState<Required<TableLocationState>>(() => ({
    current: pagination.current ?? 1,
    pageSize: pagination.pageSize ?? 10,
    sorters: sorters.initial ?? [],
    filters: filters.initial ?? [],
  }));
  // The address is read once, when the table starts.
  const [start] = useState(() => {
    const read = sync ? readTableState(location.search) : {};
    if (read.pageSize !== undefined && pageSizeOptions && !pageSizeOptions.includes(read.pageSize)) {
      delete read.pageSize;
    }
    return { ...defaults, ...read };
  });
  const [current, setCurrent] = useState(start.current);
  const [pageSize, setPageSizeState] = useState(start.pageSize);
  const [tableSorters, setSorters] = useState<Sorter[]>(start.sorters);
  const permanent = useMemo(() => filters.permanent ?? [], [filters.permanent]);
  const [tableFilters, setFiltersState] = useState<Filter[]>(start.filters);

  const searchRef = useRef(location.search);
  searchRef.current = location.search;
  const pathRef = useRef(location.pathname);
  pathRef.current = location.pathname;

  useEffect(() => {
    if (!sync) return;
    const state = { current, pageSize, sorters: tableSorters, filters: tableFilters };
    const atDefaults = JSON.stringify(state) === JSON.stringify(defaults);
    const search = writeTableState(searchRef.current, !defaultsInAddress && atDefaults ? {} : state);
    if (search !== searchRef.current) navigate({ pathname: pathRef.current, search }, { replace: true });
  }, [sync, defaultsInAddress, defaults, current, pageSize, tableSorters, tableFilters, navigate]);

  // The row that was first on the page stays in view at the new size.
  const setPageSize = useCallback(
    (size: number) => {
      setPageSizeState(size);
      setCurrent(pageOfRow((current - 1) * pageSize, size));
    },
    [current, pageSize],
  );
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
    enabled,
  });
  // The total on screen: while the next page loads, the previous page's answer stays.
  const total = tableQuery.data?.total;
  const pageCount = Math.max(1, Math.ceil((total ?? 0) / pageSize));

  // A page past the end (an old address, a shrunken list) turns into the last page once this page's answer is in.
  const answered = tableQuery.isSuccess && !tableQuery.isPlaceholderData;
  if (answered && current > pageCount) setCurrent(pageCount);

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
    pageCount,
    /** Undefined until the service has first answered. */
    total,
  };
}
