import { useCallback, useState, type ReactNode } from "react";
import type { Filter } from "@/core/data-provider-types";
import { useList } from "@/core/data/use-list";
import { useSearchFilter } from "@/core/table/use-search-filter";
import { PageStrip } from "@/ui/PageStrip";
import { SearchInput } from "@/ui/SearchInput";
import { StillLoading } from "@/ui/StillLoading";

const PAGE_SIZE = 10;

/**
 * A searchable list of one resource, ten records a page; the page strip shows
 * only when there is more than one page. The first read is the plain first page.
 */
export function PagedList<T>({
  resource,
  label,
  emptyText,
  row,
}: {
  resource: string;
  label: string;
  emptyText: string;
  row: (record: T) => ReactNode;
}) {
  const [page, setPage] = useState(1);
  const [filters, setFilters] = useState<Filter[]>([]);
  const applySearch = useCallback((next: Filter[]) => {
    setFilters(next);
    setPage(1);
  }, []);
  const [search, setSearch] = useSearchFilter(filters, applySearch);
  const { data, isPending } = useList<T>({ resource, pagination: { current: page, pageSize: PAGE_SIZE }, filters });
  const records = data?.data ?? [];
  const pageCount = Math.ceil((data?.total ?? 0) / PAGE_SIZE);

  return (
    <div className="grid gap-2">
      <SearchInput aria-label={`Search ${label}`} value={search} onChange={(event) => setSearch(event.target.value)} />
      {isPending ? (
        <StillLoading className="py-6" />
      ) : records.length === 0 ? (
        <p className="py-6 text-center text-sm text-muted-foreground">{emptyText}</p>
      ) : (
        <ul aria-label={label} className="divide-y">
          {records.map(row)}
        </ul>
      )}
      {pageCount > 1 ? (
        <div className="flex justify-end">
          <PageStrip pageCount={pageCount} current={page} onChange={setPage} />
        </div>
      ) : null}
    </div>
  );
}
