import { act, renderHook } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Filter } from "@/core/data-provider-types";
import { searchText, useSearchFilter, withSearch } from "./use-search-filter";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function setup(initial: Filter[]) {
  const applied: Filter[][] = [];
  const hook = renderHook(() => {
    const [filters, setFilters] = useState(initial);
    const record = (next: Filter[]) => {
      applied.push(next);
      setFilters(next);
    };
    return { filters, search: useSearchFilter(filters, record) };
  });
  return { ...hook, applied };
}

const status: Filter = { field: "status", operator: "eq", value: "pending" };

describe("the search filter of a table", () => {
  it("starts from the filter the table already has", () => {
    const { result } = setup([status, { field: "q", operator: "contains", value: "roof" }]);
    expect(result.current.search[0]).toBe("roof");
  });

  it("applies the text once typing pauses, once, keeping the other filters", () => {
    const { result, applied } = setup([status]);
    for (const text of ["r", "ro", "roo", "roof"]) {
      act(() => result.current.search[1](text));
      act(() => vi.advanceTimersByTime(200));
    }
    expect(applied).toEqual([]);
    act(() => vi.advanceTimersByTime(100));
    expect(applied).toEqual([[status, { field: "q", operator: "contains", value: "roof" }]]);
    act(() => result.current.search[1]("  "));
    act(() => vi.advanceTimersByTime(300));
    expect(result.current.filters).toEqual([status]);
  });

  it.each([
    [[], ""],
    [[{ field: "q", operator: "contains", value: 5 }], ""],
    [[{ operator: "or", value: [] }], ""],
  ] as [Filter[], string][])("reads no text from %j", (filters, expected) => {
    expect(searchText(filters)).toBe(expected);
    expect(withSearch(filters, "")).toEqual(filters.filter((f) => !("field" in f && f.field === "q")));
  });
});
