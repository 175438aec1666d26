import { act, renderHook } from "@testing-library/react";
import { focusManager, notifyManager, onlineManager } from "@tanstack/react-query";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceBaseUrl } from "@/core/settings";
import { fakeFetch, type FakeAnswer, type SentRequest } from "@/core/testing/fake-fetch";
import { dataKeys } from "./query-keys";
import { retryDelay } from "./query-client";
import { testFrame } from "@/core/testing/test-frame";
import { useCreate } from "./use-create";
import { useCustom } from "./use-custom";
import { useCustomMutation } from "./use-custom-mutation";
import { useDelete } from "./use-delete";
import { useList } from "./use-list";
import { useMany } from "./use-many";
import { useOne } from "./use-one";
import { useUpdate } from "./use-update";

/**
 * Steps the fake clock, then lets the fetch stand-in's answers (real I/O
 * callbacks) arrive.
 */
async function tick(ms = 0): Promise<void> {
  await act(() => vi.advanceTimersByTimeAsync(ms));
  for (let i = 0; i < 5; i++) await act(() => new Promise<void>((resolve) => setImmediate(resolve)));
}
const paths = (sent: SentRequest[]) => sent.map((r) => `${r.method} ${r.url.slice(ServiceBaseUrl.length)}`);
/** The reads sent, without the checks of whether the service answers. */
const reads = (sent: SentRequest[]) => paths(sent).filter((p) => p.startsWith("GET /") && p !== "GET /account/info");

/** A service stand-in answering lists, records and writes, with a switch to refuse. */
function service(refuse: (r: SentRequest) => FakeAnswer | undefined = () => undefined) {
  return fakeFetch((request) => {
    const refused = refuse(request);
    if (refused) return refused;
    if (request.method !== "GET") return { status: 200, body: { id: 1, ...(request.body as object) } };
    if (/\/\d+$/.test(request.url))
      return { status: 200, body: { id: Number(request.url.split("/").pop()), name: "P" } };
    return { status: 200, body: { data: [{ id: 1 }], totalRecords: 1 } };
  });
}

let frame: ReturnType<typeof testFrame>;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"] });
  // hand query results to components at once instead of on a zero-delay timer
  notifyManager.setScheduler(queueMicrotask);
  vi.spyOn(console, "error").mockImplementation(() => {});
  frame = testFrame();
});
afterEach(() => {
  frame.queryClient.clear();
  focusManager.setFocused(undefined);
  onlineManager.setOnline(true);
  notifyManager.setScheduler((callback) => setTimeout(callback, 0));
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("reads", () => {
  it("retries a failed list read after 1, 2 and 4 s and notifies once, after the fourth try", async () => {
    const { sent } = service(() => ({ status: 500, body: { message: "Database unavailable" } }));
    const { result } = renderHook(() => useList({ resource: "projects" }), { wrapper: frame.wrapper });
    await tick();
    expect(sent).toHaveLength(1);
    await tick(999);
    expect(sent).toHaveLength(1);
    await tick(1);
    expect(sent).toHaveLength(2);
    await tick(2000);
    expect(sent).toHaveLength(3);
    await tick(3999);
    expect(sent).toHaveLength(3);
    expect(frame.open).not.toHaveBeenCalled();
    expect(result.current.isError).toBe(false);
    await tick(1);
    expect(sent).toHaveLength(4);
    await tick();
    expect(result.current.isError).toBe(true);
    expect(frame.shown()).toEqual([["Error (status code: 500)", "Database unavailable"]]);
    expect(frame.onError).toHaveBeenCalledTimes(1);
    await tick(60_000);
    expect(sent).toHaveLength(4);
  });

  it("holds a retry that falls due while the window is hidden until it is shown again", async () => {
    const { sent } = service(() => ({ status: 503, body: {} }));
    renderHook(() => useOne({ resource: "projects", id: 1 }), { wrapper: frame.wrapper });
    await tick();
    act(() => focusManager.setFocused(false));
    await tick(30_000);
    expect(sent).toHaveLength(1);
    act(() => focusManager.setFocused(true));
    await tick();
    expect(sent).toHaveLength(2);
  });

  it("caps the retry delay at 30 s", () => {
    expect([0, 1, 2, 3, 4, 5, 10].map(retryDelay)).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000]);
  });

  it("fails a conditional filter at once, with no request and no retry", async () => {
    const { sent } = service();
    const filters = [{ operator: "or" as const, value: [] }];
    const { result } = renderHook(() => useList({ resource: "projects", filters }), { wrapper: frame.wrapper });
    await tick();
    expect(result.current.isError).toBe(true);
    expect(sent).toEqual([]);
    expect(frame.shown()).toEqual([["Error (status code: no response)", 'The filter operator "or" is not supported']]);
  });

  it("sends one request for two identical reads in flight", async () => {
    const { sent } = service();
    renderHook(
      () => {
        useList({ resource: "projects", pagination: { current: 2 } });
        useList({ resource: "projects", pagination: { current: 2 } });
        useOne({ resource: "projects", id: 3 });
        return useOne({ resource: "projects", id: "3" });
      },
      { wrapper: frame.wrapper },
    );
    await tick();
    expect(paths(sent)).toEqual(["GET /projects?pageIndex=2&pageSize=10", "GET /projects/3"]);
  });

  it("reads again when shown again, keeping the previous answer, and keeps the previous page while the next loads", async () => {
    let pending: ((answer: Response) => void) | undefined;
    const { sent } = service();
    const first = renderHook(() => useOne({ resource: "projects", id: 5 }), { wrapper: frame.wrapper });
    await tick();
    first.unmount();
    const again = renderHook(() => useOne({ resource: "projects", id: 5 }), { wrapper: frame.wrapper });
    expect(again.result.current.data).toEqual({ data: { id: 5, name: "P" } });
    await tick();
    expect(sent).toHaveLength(2);

    const { rerender, result } = renderHook(
      ({ current }) => useList({ resource: "projects", pagination: { current } }),
      {
        wrapper: frame.wrapper,
        initialProps: { current: 1 },
      },
    );
    await tick();
    const firstPage = result.current.data;
    vi.stubGlobal("fetch", () => new Promise<Response>((resolve) => (pending = resolve)));
    rerender({ current: 2 });
    await tick();
    expect(result.current.data).toBe(firstPage);
    expect(result.current.isPlaceholderData).toBe(true);
    await act(async () => pending!(new Response('{"data":[{"id":11}],"totalRecords":11}')));
    await tick();
    expect(result.current.data).toEqual({ data: [{ id: 11 }], total: 11 });
  });

  it("pages a list itself in mode client, reading it once", async () => {
    const records = Array.from({ length: 7 }, (_, i) => ({ id: i + 1 }));
    const { sent } = fakeFetch({ status: 200, body: { data: records } });
    const { result, rerender } = renderHook(
      ({ current }) => useList({ resource: "projects", pagination: { mode: "client", current, pageSize: 3 } }),
      { wrapper: frame.wrapper, initialProps: { current: 1 } },
    );
    await tick();
    rerender({ current: 3 });
    await tick();
    expect(result.current.data).toEqual({ data: [{ id: 7 }], total: 7 });
    expect(paths(sent)).toEqual(["GET /projects"]);
  });

  it("does not read again on focus but does on reconnect, and waits while offline", async () => {
    let offline = false;
    const { sent } = service(() => (offline ? "no answer" : undefined));
    renderHook(() => useMany({ resource: "projects", ids: [1, 2] }), { wrapper: frame.wrapper });
    await tick();
    act(() => {
      focusManager.setFocused(false);
      focusManager.setFocused(true);
    });
    await tick();
    expect(sent).toHaveLength(1);
    offline = true;
    act(() => window.dispatchEvent(new Event("offline")));
    renderHook(() => useCustom({ url: `${ServiceBaseUrl}/stats`, method: "get" }), { wrapper: frame.wrapper });
    await tick(10_000);
    expect(reads(sent)).toHaveLength(1);
    offline = false;
    act(() => window.dispatchEvent(new Event("online")));
    await tick();
    expect(reads(sent)).toEqual(["GET /projects?id=1&id=2", "GET /projects?id=1&id=2", "GET /stats?"]);
    expect(frame.open).not.toHaveBeenCalled();
  });

  it("drops a cached read five minutes after no screen uses it", async () => {
    service();
    const { unmount } = renderHook(() => useOne({ resource: "projects", id: 1 }), { wrapper: frame.wrapper });
    await tick();
    unmount();
    await tick(5 * 60 * 1000 - 1);
    expect(frame.queryClient.getQueryData(dataKeys.oneWithMeta("projects", 1))).toBeDefined();
    await tick(1);
    expect(frame.queryClient.getQueryData(dataKeys.oneWithMeta("projects", 1))).toBeUndefined();
  });

  it("takes a call's own failure texts, or shows nothing when switched off", async () => {
    service(() => ({ status: 404, body: { message: "gone" } }));
    renderHook(
      () => {
        useOne({
          resource: "projects",
          id: 1,
          errorNotification: (e) => ({ message: `Custom ${(e as { statusCode: number }).statusCode}` }),
        });
        useOne({ resource: "projects", id: 2, errorNotification: false });
      },
      { wrapper: frame.wrapper },
    );
    await tick(8000);
    expect(frame.shown()).toEqual([["Custom 404", undefined]]);
    expect(frame.onError).toHaveBeenCalledTimes(2);
  });
});

describe("writes", () => {
  function screen() {
    return renderHook(
      () => ({
        projects: useList({ resource: "projects" }),
        someProjects: useMany({ resource: "projects", ids: [1] }),
        project: useOne({ resource: "projects", id: 1 }),
        tenants: useList({ resource: "tenants" }),
        create: useCreate(),
        update: useUpdate(),
        remove: useDelete(),
        custom: useCustomMutation(),
      }),
      { wrapper: frame.wrapper },
    );
  }

  it("re-reads the resource's lists on screen after a create, and nothing else", async () => {
    const { sent } = service();
    const { result } = screen();
    await tick();
    sent.length = 0;
    await act(() => result.current.create.mutateAsync({ resource: "projects", values: { name: "New" } }));
    await tick();
    expect(paths(sent)).toEqual(["POST /projects", "GET /projects?pageIndex=1&pageSize=10", "GET /projects?id=1"]);
    expect(frame.shown()).toEqual([["Successfully created project", "Success"]]);
  });

  it("re-reads the record too after an update, also a refused one", async () => {
    const { sent } = service((r) =>
      r.method === "PUT" && (r.body as { name: string }).name === "bad"
        ? { status: 400, body: { message: "Name taken" } }
        : undefined,
    );
    const { result } = screen();
    await tick();
    sent.length = 0;
    await act(() => result.current.update.mutateAsync({ resource: "projects", id: 1, values: { name: "Q" } }));
    await tick();
    const rereads = ["GET /projects?pageIndex=1&pageSize=10", "GET /projects?id=1", "GET /projects/1"];
    expect(paths(sent)).toEqual(["PUT /projects/1", ...rereads]);
    sent.length = 0;
    await act(() =>
      result.current.update.mutateAsync({ resource: "projects", id: 1, values: { name: "bad" } }).catch(() => {}),
    );
    await tick(10_000);
    expect(paths(sent)).toEqual(["PUT /projects/1", ...rereads]);
    expect(frame.shown()).toEqual([
      ["Successfully updated project", "Successful"],
      ["Error when updating project (status code: 400)", "Name taken"],
    ]);
    expect(frame.onError).toHaveBeenCalledTimes(1);
  });

  it("drops the deleted record's cached read and re-reads the lists", async () => {
    const { sent } = service();
    const { result } = screen();
    await tick();
    const detail = renderHook(() => useOne({ resource: "budget-requests", id: 9 }), { wrapper: frame.wrapper });
    await tick();
    detail.unmount();
    sent.length = 0;
    await act(() => result.current.remove.mutateAsync({ resource: "budget-requests", id: 9 }));
    await tick();
    expect(frame.queryClient.getQueryData(dataKeys.oneWithMeta("budget-requests", 9))).toBeUndefined();
    expect(paths(sent)).toEqual(["DELETE /budget-requests/9"]);
    expect(frame.shown()).toEqual([["Successfully deleted a budget-request", "Success"]]);

    await act(() => result.current.remove.mutateAsync({ resource: "projects", id: 1 }));
    await tick();
    // a screen still showing the dropped record reads it afresh
    expect(paths(sent).slice(1)).toEqual([
      "DELETE /projects/1",
      "GET /projects?pageIndex=1&pageSize=10",
      "GET /projects?id=1",
      "GET /projects/1",
    ]);
  });

  it("sends a failed write once, keeps the record's cached read after a failed delete and notifies", async () => {
    const { sent } = service((r) =>
      r.method === "DELETE" ? "no answer" : r.method === "POST" ? { status: 422, body: { title: "x" } } : undefined,
    );
    const { result } = screen();
    await tick();
    sent.length = 0;
    await act(() => result.current.remove.mutateAsync({ resource: "projects", id: 1 }).catch(() => {}));
    await act(() => result.current.create.mutateAsync({ resource: "members", values: {} }).catch(() => {}));
    await tick(20_000);
    expect(paths(sent).filter((p) => !p.startsWith("GET"))).toEqual(["DELETE /projects/1", "POST /members"]);
    expect(frame.queryClient.getQueryData(dataKeys.oneWithMeta("projects", 1))).toBeDefined();
    expect(frame.shown()).toEqual([
      ["Can't reach the Tamiro service", "The change may not have been saved. Try again once the service is back."],
      ["There was an error creating member (status code: 422)", ""],
    ]);
  });

  it("marks nothing out of date after a custom write and shows only its failures", async () => {
    const { sent } = service((r) =>
      r.url.endsWith("/reject") ? { status: 403, body: { message: "Not allowed" } } : undefined,
    );
    const { result } = screen();
    await tick();
    sent.length = 0;
    await act(() =>
      result.current.custom.mutateAsync({
        url: `${ServiceBaseUrl}/budget-requests/4/approve`,
        method: "put",
        values: {},
      }),
    );
    await act(() =>
      result.current.custom
        .mutateAsync({ url: `${ServiceBaseUrl}/budget-requests/4/reject`, method: "put", values: {} })
        .catch(() => {}),
    );
    await tick(10_000);
    expect(paths(sent)).toEqual(["PUT /budget-requests/4/approve", "PUT /budget-requests/4/reject"]);
    expect(frame.shown()).toEqual([["Error (status code: 403)", "Not allowed"]]);
  });

  it("takes a call's own success texts or none", async () => {
    service();
    const { result } = screen();
    await tick();
    await act(() =>
      result.current.create.mutateAsync({ resource: "projects", values: {}, successNotification: false }),
    );
    await act(() =>
      result.current.update.mutateAsync({
        resource: "projects",
        id: 1,
        values: {},
        successNotification: (r) => ({ message: `Saved ${(r.data as { id: number }).id}`, description: "ok" }),
      }),
    );
    expect(frame.shown()).toEqual([["Saved 1", "ok"]]);
  });

  it("sends a write at once while offline and never again by itself once the connection returns", async () => {
    let offline = false;
    const { sent } = service(() => (offline ? "no answer" : undefined));
    const { result } = screen();
    await tick();
    sent.length = 0;
    offline = true;
    act(() => window.dispatchEvent(new Event("offline")));
    await act(() =>
      result.current.create.mutateAsync({ resource: "tenants", values: { name: "Org" } }).catch(() => {}),
    );
    expect(result.current.create.isError).toBe(true);
    offline = false;
    act(() => window.dispatchEvent(new Event("online")));
    await tick(60_000);
    expect(paths(sent).filter((p) => p.startsWith("POST"))).toEqual(["POST /tenants"]);
  });
});
