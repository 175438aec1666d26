import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  dispatch,
  getToastState,
  subscribeToToasts,
  toast,
  toastReducer,
  TOAST_REMOVE_DELAY,
  type ToastRecord,
  type ToastState,
} from "./toast-store";

const record = (id: string, extra: Partial<ToastRecord> = {}): ToastRecord => ({
  id,
  open: true,
  onOpenChange: () => {},
  ...extra,
});
const ids = (state: ToastState) => state.toasts.map((t) => [t.id, t.open]);

describe("toastReducer", () => {
  const one: ToastState = { toasts: [record("1")] };
  it.each<[string, ToastState, Parameters<typeof toastReducer>[1], (string | boolean)[][]]>([
    ["adds to an empty list", { toasts: [] }, { type: "ADD_TOAST", toast: record("1") }, [["1", true]]],
    ["a new toast pushes the shown one out at once", one, { type: "ADD_TOAST", toast: record("2") }, [["2", true]]],
    ["dismisses by id", one, { type: "DISMISS_TOAST", toastId: "1" }, [["1", false]]],
    ["dismisses all without an id", one, { type: "DISMISS_TOAST" }, [["1", false]]],
    ["dismissing an unknown id changes nothing", one, { type: "DISMISS_TOAST", toastId: "9" }, [["1", true]]],
    ["removes by id", one, { type: "REMOVE_TOAST", toastId: "1" }, []],
    ["removing an unknown id changes nothing", one, { type: "REMOVE_TOAST", toastId: "9" }, [["1", true]]],
    ["removes all without an id", one, { type: "REMOVE_TOAST" }, []],
  ])("%s", (_, state, action, expected) => {
    expect(ids(toastReducer(state, action))).toEqual(expected);
  });

  it("merges an update into the record with that id only", () => {
    const state = toastReducer(one, { type: "UPDATE_TOAST", toast: { id: "1", title: "New", variant: "destructive" } });
    expect(state.toasts[0]).toMatchObject({ id: "1", title: "New", variant: "destructive", open: true });
    expect(toastReducer(one, { type: "UPDATE_TOAST", toast: { id: "2", title: "x" } }).toasts).toEqual(one.toasts);
  });
});

describe("toast", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    dispatch({ type: "REMOVE_TOAST" });
    vi.useRealTimers();
  });

  it("counts ids up by one and keeps only the newest toast", () => {
    const first = toast({ title: "A" });
    const second = toast({ title: "B", description: "b", custom: 1 });
    expect(Number(second.id)).toBe(Number(first.id) + 1);
    expect(getToastState().toasts).toEqual([
      expect.objectContaining({ id: second.id, title: "B", description: "b", custom: 1, open: true }),
    ]);
  });

  it("updates and dismisses through its handle; closing by any means dismisses", () => {
    const shown = toast({ title: "A" });
    shown.update({ description: "more" });
    expect(getToastState().toasts[0]).toMatchObject({ title: "A", description: "more" });
    getToastState().toasts[0]!.onOpenChange(false);
    expect(getToastState().toasts[0]!.open).toBe(false);
  });

  it("removes a dismissed toast 1,000,000 ms later, once, however often it is dismissed", () => {
    const shown = toast({ title: "A" });
    shown.dismiss();
    vi.advanceTimersByTime(TOAST_REMOVE_DELAY / 2);
    shown.dismiss();
    vi.advanceTimersByTime(TOAST_REMOVE_DELAY / 2 - 1);
    expect(getToastState().toasts).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(getToastState().toasts).toHaveLength(0);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("hands each new state to the listeners in registration order", () => {
    const calls: string[] = [];
    const stopA = subscribeToToasts((s) => calls.push(`a${s.toasts.length}`));
    const stopB = subscribeToToasts((s) => calls.push(`b${s.toasts.length}`));
    toast({ title: "A" });
    stopA();
    dispatch({ type: "REMOVE_TOAST" });
    stopB();
    expect(calls).toEqual(["a1", "b1", "b0"]);
  });
});
