import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { DeferredToaster } from "./DeferredToaster";
import { dispatch, toast } from "./toast-store";

afterEach(() => {
  act(() => dispatch({ type: "REMOVE_TOAST" }));
});

const region = () => screen.getByRole("region", { name: "Notifications (F8)" });

describe("DeferredToaster", () => {
  it("has the named region before any toast, lets the pointer through and takes the focus on F8", () => {
    render(
      <>
        <button type="button">Elsewhere</button>
        <DeferredToaster />
      </>,
    );
    expect(region()).toHaveStyle({ pointerEvents: "none" });
    screen.getByRole("button", { name: "Elsewhere" }).focus();

    fireEvent.keyDown(document.body, { key: "F8", code: "F8" });
    expect(document.activeElement?.tagName).toBe("OL");
    expect(region()).toContainElement(document.activeElement as HTMLElement);
  });

  it("shows the first toast in the same region and keeps a focus that rested there", async () => {
    render(<DeferredToaster />);
    fireEvent.keyDown(document.body, { key: "F8", code: "F8" });

    act(() => void toast({ title: "Saved", description: "The project was saved." }));
    expect(await screen.findByText("The project was saved.", {}, { timeout: 5000 })).toBeVisible();

    expect(screen.getAllByRole("region", { name: "Notifications (F8)" })).toHaveLength(1);
    expect(region()).toContainElement(screen.getByText("Saved"));
    expect(region()).toContainElement(document.activeElement as HTMLElement);
  });
});
