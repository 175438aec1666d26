import { useMemo } from "react";
import type { BaseRecord, Filter } from "@/core/data-provider-types";
import { useTable } from "@/core/table/use-table";

export const REQUEST_PAGE_SIZES = [10, 20, 50, 100] as const;

/**
 * The paged budget requests of one project, kept in the address. Nothing is
 * read before the project itself has arrived, so no other project's requests
 * can show.
 */
export function useProjectRequests(projectId: string | undefined) {
  const permanent = useMemo<Filter[]>(
    () => (projectId ? [{ field: "ProjectId", operator: "eq", value: projectId }] : []),
    [projectId],
  );
  return useTable<BaseRecord>({
    resource: "budget-requests",
    pagination: { pageSize: REQUEST_PAGE_SIZES[0] },
    pageSizeOptions: [...REQUEST_PAGE_SIZES],
    filters: { permanent },
    enabled: Boolean(projectId),
  });
}
