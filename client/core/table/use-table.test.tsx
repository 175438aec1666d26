import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter, useLocation, useNavigationType } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ServiceBaseUrl } from "@/core/settings";
import { fakeFetch } from "@/core/testing/fake-fetch";
import { testFrame } from "@/core/testing/test-frame";
import { useTable } from "./use-table";

afterEach(() => vi.unstubAllGlobals());

interface SetupOptions {
  total?: number;
  pageSizeOptions?: number[];
  enabled?: boolean;
  defaultsInAddress?: boolean;
}

function setup(initialEntry: string, { total = 45, ...options }: SetupOptions = {}) {
  const { sent } = fakeFetch({ status: 200, body: { data: [], totalRecords: total } });
  const frame = testFrame();
  const wrapper = ({ children }: { children: ReactNode }) => (
    <MemoryRouter initialEntries={[initialEntry]}>
      <frame.wrapper>{children}</frame.wrapper>
    </MemoryRouter>
  );
  const hook = renderHook(
    ({ enabled }: { enabled?: boolean }) => ({
      table: useTable({
        resource: "budget-requests",
        filters: { permanent: [{ field: "projectId", operator: "eq", value: "5" }] },
        pageSizeOptions: options.pageSizeOptions,
        defaultsInAddress: options.defaultsInAddress,
        enabled,
      }),
      location: useLocation(),
      navigationType: useNavigationType(),
    }),
    { wrapper, initialProps: { enabled: options.enabled } },
  );
  return { ...hook, sent };
}

const lastListUrl = (sent: { url: string }[]) =>
  decodeURIComponent(sent.filter((r) => r.url.includes("/budget-requests?")).at(-1)!.url);

describe("useTable with the state in the address", () => {
  it("starts from the address's page, size, sorting and filters, and applies the fixed filter too", async () => {
    const { result, sent } = setup(
      "/projects/5?tab=x&current=2&pageSize=20&sorters[0][field]=title&sorters[0][order]=asc&filters[0][field]=status&filters[0][operator]=eq&filters[0][value]=pending",
    );
    expect(result.current.table.current).toBe(2);
    expect(result.current.table.pageSize).toBe(20);
    expect(result.current.table.sorters).toEqual([{ field: "title", order: "asc" }]);
    await waitFor(() => expect(sent.length).toBeGreaterThan(0));
    expect(lastListUrl(sent)).toBe(
      `${ServiceBaseUrl}/budget-requests?_order=asc&_sort=title&pageIndex=2&pageSize=20&projectId=5&status=pending`,
    );
    await waitFor(() => expect(result.current.table.pageCount).toBe(3));
  });

  it("writes changes into the address, replacing the entry, keeping other parameters and leaving the fixed filter out", async () => {
    const { result } = setup("/projects/5?tab=requests");
    act(() => result.current.table.setSorters([{ field: "createdAt", order: "desc" }]));
    act(() => result.current.table.setCurrent(3));
    await waitFor(() => expect(new URLSearchParams(result.current.location.search).get("current")).toBe("3"));
    const params = new URLSearchParams(result.current.location.search);
    expect(result.current.location.pathname).toBe("/projects/5");
    expect(result.current.navigationType).toBe("REPLACE");
    expect(params.get("tab")).toBe("requests");
    expect(params.get("pageSize")).toBe("10");
    expect(params.get("sorters[0][field]")).toBe("createdAt");
    expect(params.get("sorters[0][order]")).toBe("desc");
    expect([...params.keys()].filter((key) => key.startsWith("filters"))).toEqual([]);
    expect(result.current.location.search).not.toContain("projectId");
  });

  it("goes back to the first page when the filters change", async () => {
    const { result } = setup("/projects/5?current=4");
    act(() => result.current.table.setFilters([{ field: "status", operator: "eq", value: "approved" }]));
    expect(result.current.table.current).toBe(1);
    await waitFor(() => expect(result.current.location.search).toContain("filters%5B0%5D%5Bvalue%5D=approved"));
  });

  it.each([
    // page, old size, new size, page that shows the old first row
    [3, 10, 20, 2],
    [1, 10, 50, 1],
    [5, 10, 20, 3],
    [2, 20, 10, 3],
    [3, 50, 20, 6],
  ])("on page %i at %i a page, switching to %i a page shows page %i", async (page, from, to, expected) => {
    const { result } = setup(`/projects/5?current=${page}&pageSize=${from}`, { total: 500 });
    await waitFor(() => expect(result.current.table.total).toBe(500));
    act(() => result.current.table.setPageSize(to));
    expect([result.current.table.current, result.current.table.pageSize]).toEqual([expected, to]);
    await waitFor(() => expect(new URLSearchParams(result.current.location.search).get("current")).toBe(`${expected}`));
  });

  it("brings a page past the end back to the last page once the total is known", async () => {
    const { result, sent } = setup("/projects/5?current=40&pageSize=10", { total: 25 });
    expect(result.current.table.current).toBe(40);
    await waitFor(() => expect(result.current.table.current).toBe(3));
    expect(new URLSearchParams(result.current.location.search).get("current")).toBe("3");
    await waitFor(() => expect(lastListUrl(sent)).toContain("pageIndex=3&"));
  });

  it.each([
    ["?pageSize=20", 20],
    ["?pageSize=7", 10],
    ["?pageSize=1000000", 10],
  ])("takes from %s only an offered page size", (search, expected) => {
    const { result } = setup(`/projects/5${search}`, { pageSizeOptions: [10, 20, 50, 100] });
    expect(result.current.table.pageSize).toBe(expected);
  });

  it("reads nothing until it is enabled", async () => {
    const { result, rerender, sent } = setup("/projects/5", { enabled: false });
    await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(sent).toEqual([]);
    expect(result.current.table.total).toBeUndefined();
    rerender({ enabled: true });
    await waitFor(() => expect(result.current.table.total).toBe(45));
    expect(sent).toHaveLength(1);
  });

  it("leaves the address alone at the starting state when asked to", async () => {
    const { result } = setup("/projects?current=1&pageSize=10", { defaultsInAddress: false });
    await waitFor(() => expect(result.current.location.search).toBe(""));
    act(() => result.current.table.setCurrent(2));
    await waitFor(() => expect(result.current.location.search).toBe("?current=2&pageSize=10"));
  });
});
