import { useEffect, useState } from "react";
import type { Filter } from "@/core/data-provider-types";

const SEARCH_FIELD = "q";
const DEBOUNCE_MS = 300;

/** The text of the table's free-text search filter, "" when there is none. */
export function searchText(filters: readonly Filter[]): string {
  const search = filters.find((filter) => "field" in filter && filter.field === SEARCH_FIELD);
  return search && typeof search.value === "string" ? search.value : "";
}

/** The filters with the search replaced by this text, or without a search when the text is blank. */
export function withSearch(filters: readonly Filter[], text: string): Filter[] {
  const others = filters.filter((filter) => !("field" in filter && filter.field === SEARCH_FIELD));
  const trimmed = text.trim();
  return trimmed ? [...others, { field: SEARCH_FIELD, operator: "contains", value: trimmed }] : others;
}

/**
 * A search field's text for a table: it shows at once what the user types and
 * reaches the table's filters (and so the read and the address) once typing
 * has paused.
 */
export function useSearchFilter(filters: Filter[], setFilters: (filters: Filter[]) => void) {
  const applied = searchText(filters);
  const [text, setText] = useState(applied);

  useEffect(() => {
    if (text.trim() === applied) return;
    const timer = setTimeout(() => setFilters(withSearch(filters, text)), DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [text, applied, filters, setFilters]);

  return [text, setText] as const;
}
