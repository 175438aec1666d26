import type { Filter } from "@/core/data-provider-types";
import { SearchInput } from "@/ui/SearchInput";
import { useSearchFilter } from "./use-search-filter";

/** A table's search field: what is typed reaches the table's filters once typing pauses. */
export function TableSearchField({
  filters,
  setFilters,
  label,
}: {
  filters: Filter[];
  setFilters: (filters: Filter[]) => void;
  /** "Search for projects"; the placeholder adds "...". */
  label: string;
}) {
  const [text, setText] = useSearchFilter(filters, setFilters);
  return (
    <SearchInput
      placeholder={`${label}...`}
      aria-label={label}
      value={text}
      onChange={(event) => setText(event.target.value)}
    />
  );
}
