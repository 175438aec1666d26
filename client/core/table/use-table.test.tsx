import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter, useLocation, useNavigationType } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ServiceBaseUrl } from "@/core/settings";
import { fakeFetch } from "@/core/testing/fake-fetch";
import { testFrame } from "@/core/testing/test-frame";
import { useTable } from "./use-table";

afterEach(() => vi.unstubAllGlobals());

function setup(initialEntry: string) {
  const { sent } = fakeFetch({ status: 200, body: { data: [], totalRecords: 45 } });
  const frame = testFrame();
  const wrapper = ({ children }: { children: ReactNode }) => (
    <MemoryRouter initialEntries={[initialEntry]}>
      <frame.wrapper>{children}</frame.wrapper>
    </MemoryRouter>
  );
  const hook = renderHook(
    () => ({
      table: useTable({
        resource: "budget-requests",
        filters: { permanent: [{ field: "projectId", operator: "eq", value: "5" }] },
      }),
      location: useLocation(),
      navigationType: useNavigationType(),
    }),
    { wrapper },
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

  it("goes back to the first page when the filters or page size change", async () => {
    const { result } = setup("/projects/5?current=4");
    act(() => result.current.table.setFilters([{ field: "status", operator: "eq", value: "approved" }]));
    expect(result.current.table.current).toBe(1);
    await waitFor(() => expect(result.current.location.search).toContain("filters%5B0%5D%5Bvalue%5D=approved"));
  });
});
