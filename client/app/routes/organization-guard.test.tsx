import { act, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DataProvider } from "@/core/data-provider";
import type { DataProviderShape } from "@/core/data-provider-types";
import { dataKeys } from "@/core/data/query-keys";
import { testFrame } from "@/core/testing/test-frame";
import { OrganizationGuard } from "./OrganizationGuard";

// Failed organization reads: cases the reference service cannot be made to produce.
beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.useRealTimers());

function renderGuard(getList: DataProviderShape["getList"]) {
  const frame = testFrame({ dataProvider: { ...DataProvider, getList } });
  render(
    <MemoryRouter initialEntries={["/projects"]}>
      <frame.wrapper>
        <Routes>
          <Route element={<OrganizationGuard onboarding={<p>Onboarding</p>} />}>
            <Route path="/projects" element={<p>Project list</p>} />
          </Route>
        </Routes>
      </frame.wrapper>
    </MemoryRouter>,
  );
  return frame;
}

const failure = () => Object.assign(new Error("Internal error"), { statusCode: 500 });

describe("OrganizationGuard when the read fails", () => {
  it("shows an empty area through the retries and after the last one, with one error notification", async () => {
    const getList = vi.fn(async () => Promise.reject(failure()));
    const frame = renderGuard(getList);
    await act(() => vi.advanceTimersByTimeAsync(3500));
    expect(screen.queryByText("Project list")).toBeNull();
    expect(frame.open).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(5000));
    expect(getList).toHaveBeenCalledTimes(4);
    expect(screen.queryByText("Project list")).toBeNull();
    expect(screen.queryByText("Onboarding")).toBeNull();
    expect(frame.open).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem("tenantId")).toBeNull();
  });

  it("hides the frame again while a later read is failing, and shows it when the read recovers", async () => {
    let fail = false;
    const getList = vi.fn(async () => {
      if (fail) throw failure();
      return { data: [{ id: 8 }], total: 1 };
    });
    const frame = renderGuard(getList as DataProviderShape["getList"]);
    await screen.findByText("Project list");
    expect(localStorage.getItem("tenantId")).toBe("8");

    fail = true;
    // Not awaited: the refetch waits out its retries on the fake clock.
    void frame.queryClient.invalidateQueries({ queryKey: dataKeys.resource("tenants") });
    await act(() => vi.advanceTimersByTimeAsync(100));
    expect(screen.queryByText("Project list")).toBeNull();

    fail = false;
    await act(() => vi.advanceTimersByTimeAsync(1500));
    expect(screen.getByText("Project list")).toBeInTheDocument();
  });
});
