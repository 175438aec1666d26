import { describe, expect, it } from "vitest";
import { readTableState, writeTableState, type TableLocationState } from "./table-search";

describe("table state in the address", () => {
  it.each<[string, TableLocationState]>([
    ["page and size", { current: 3, pageSize: 25 }],
    [
      "sorting",
      {
        current: 1,
        pageSize: 10,
        sorters: [
          { field: "createdAt", order: "desc" },
          { field: "title", order: "asc" },
        ],
      },
    ],
    [
      "filters with lists and awkward text",
      {
        current: 2,
        pageSize: 10,
        filters: [
          { field: "status", operator: "eq", value: "pending" },
          { field: "title", operator: "contains", value: "a&b=c [d] %20 ü" },
          { field: "amount", operator: "in", value: ["1", "2"] },
        ],
      },
    ],
  ])("reads back what it writes: %s", (_name, state) => {
    expect(readTableState(writeTableState("", state))).toEqual(state);
  });

  it("keeps the address's other parameters and replaces its old table state", () => {
    const first = writeTableState("?tab=requests&x=1", {
      current: 2,
      pageSize: 10,
      sorters: [{ field: "a", order: "asc" }],
    });
    const second = writeTableState(first, { current: 1, pageSize: 20, sorters: [] });
    const params = new URLSearchParams(second);
    expect(params.get("tab")).toBe("requests");
    expect(params.get("x")).toBe("1");
    expect(params.get("current")).toBe("1");
    expect(params.get("pageSize")).toBe("20");
    expect([...params.keys()].some((key) => key.startsWith("sorters"))).toBe(false);
  });

  it.each([
    ["?current=0&pageSize=-5", {}],
    ["?current=abc&pageSize=2.5", {}],
    ["?sorters[0][field]=a&sorters[0][order]=sideways", { sorters: [] }],
    ["?sorters[0]=flat&sorters[0][field]=a", { sorters: [] }],
    ["?filters[__proto__][polluted]=yes", {}],
    [
      "?filters[0][field]=a&filters[0][operator]=eq&filters[0][value]=1&unrelated[0]=x",
      { filters: [{ field: "a", operator: "eq", value: "1" }] },
    ],
  ])("ignores malformed parts of %s", (search, expected) => {
    expect(readTableState(search)).toEqual(expected);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
  });
});
