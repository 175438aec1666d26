import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { NotificationAdapter } from "./notification-adapter";
import { Toaster } from "./Toaster";
import { dispatch, getToastState, toast } from "./toast-store";
import { ToastAction } from "./Toast";

afterEach(() => {
  act(() => dispatch({ type: "REMOVE_TOAST" }));
});

describe("Toaster", () => {
  it("shows only the second of two toasts raised one after the other", () => {
    render(<Toaster />);
    act(() => {
      toast({ title: "First", description: "one" });
      toast({ title: "Second", description: "two" });
    });
    expect(screen.queryByText("First")).toBeNull();
    expect(screen.getByText("Second")).toBeVisible();
    expect(screen.getByText("two")).toBeVisible();
  });

  it("shows only the description line when there is no title", () => {
    render(<Toaster />);
    act(() => void toast({ description: "Only this" }));
    const item = document.querySelector(".tamiro-toast")!;
    expect(item.querySelector(".font-semibold")).toBeNull();
    expect(item.querySelector(".grid")!.children).toHaveLength(1);
    expect(item).toHaveTextContent("Only this");
  });

  it("labels the region Notifications (F8) and closes with the close button", async () => {
    render(<Toaster />);
    act(() => void toast({ title: "Saved" }));
    expect(screen.getByRole("region", { name: "Notifications (F8)" })).toBeInTheDocument();
    act(() => screen.getByRole("button", { name: "Close" }).click());
    expect(getToastState().toasts[0]!.open).toBe(false);
  });

  it("shows an action only when it has alternative text", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    render(<Toaster />);
    act(() => void toast({ title: "A", action: <ToastAction altText="Undo the change">Undo</ToastAction> }));
    expect(screen.getByRole("button", { name: "Undo" })).toBeInTheDocument();
    act(() => void toast({ title: "B", action: <ToastAction altText="">Undo</ToastAction> }));
    expect(screen.getByText("B")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Undo" })).toBeNull();
  });
});

describe("NotificationAdapter", () => {
  it("turns open into one toast with title, description and 5 s, whatever the type; close does nothing", () => {
    NotificationAdapter.open({
      key: "k",
      message: "Successfully created project",
      description: "Success",
      type: "success",
    });
    expect(getToastState().toasts).toEqual([
      expect.objectContaining({
        title: "Successfully created project",
        description: "Success",
        duration: 5000,
        key: "k",
        open: true,
      }),
    ]);
    expect(getToastState().toasts[0]!.variant).toBeUndefined();
    NotificationAdapter.close("k");
    expect(getToastState().toasts[0]!.open).toBe(true);
  });
});
