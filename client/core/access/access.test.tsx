import { act, render, renderHook, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceBaseUrl } from "@/core/settings";
import { fakeFetch } from "@/core/testing/fake-fetch";
import { testFrame } from "@/core/testing/test-frame";
import { CanAccess } from "./CanAccess";
import { useCan } from "./use-can";

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 20)));

beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));
afterEach(() => vi.unstubAllGlobals());

describe("useCan", () => {
  it("asks once per distinct question and merges identical ones in flight", async () => {
    const { sent } = fakeFetch({ status: 200, body: { isOwner: false, permissions: ["project:update"] } });
    const frame = testFrame();
    const { result } = renderHook(
      () => [
        useCan({ resource: "project", action: "update", params: { id: 5 } }),
        useCan({ resource: "project", action: "update", params: { id: 5 } }),
        useCan({ resource: "project", action: "delete", params: { id: 5 } }),
      ],
      { wrapper: frame.wrapper },
    );
    await settle();
    expect(sent.map((r) => r.url)).toEqual([`${ServiceBaseUrl}/members/me`, `${ServiceBaseUrl}/members/me`]);
    expect(result.current.map((q) => q.data?.can)).toEqual([true, true, false]);
  });

  it("is asked again when a control is shown anew and never retried", async () => {
    const can = vi.fn(async () => Promise.reject(new Error("provider fault")));
    const frame = testFrame({ accessControlProvider: { can } });
    const first = renderHook(() => useCan({ resource: "tenant", action: "manage" }), { wrapper: frame.wrapper });
    await settle();
    expect([first.result.current.status, first.result.current.fetchStatus]).toEqual(["error", "idle"]);
    first.unmount();
    renderHook(() => useCan({ resource: "tenant", action: "manage" }), { wrapper: frame.wrapper });
    await settle();
    expect(can).toHaveBeenCalledTimes(2);
  });
});

describe("CanAccess", () => {
  it.each([
    [{ isOwner: false, permissions: ["project:create"] }, "project", "create", true],
    [{ isOwner: false, permissions: ["project:create"] }, "budget-request", "approve", false],
    [{ isOwner: true, permissions: [] }, "budget-request", "approve", true],
  ])("with %j shows %s:%s only when allowed", async (member, resource, action, shown) => {
    fakeFetch({ status: 200, body: member });
    const frame = testFrame();
    render(
      <frame.wrapper>
        <CanAccess resource={resource} action={action}>
          <button type="button">Guarded</button>
        </CanAccess>
      </frame.wrapper>,
    );
    expect(screen.queryByRole("button")).toBeNull();
    // the answer is in once nothing is being fetched any more
    await waitFor(() => expect(frame.queryClient.isFetching()).toBe(0));
    await settle();
    expect(screen.queryByRole("button", { name: "Guarded" }) !== null).toBe(shown);
  });
});
