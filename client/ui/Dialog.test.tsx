import { render, screen } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import { Dialog, DialogContent, DialogTitle } from "./Dialog";

function Opened({ children, keepFocus = false }: { children: React.ReactNode; keepFocus?: boolean }) {
  return (
    <Dialog open>
      <DialogContent
        aria-describedby={undefined}
        onOpenAutoFocus={keepFocus ? (event) => event.preventDefault() : undefined}
      >
        <DialogTitle>A dialog</DialogTitle>
        {children}
      </DialogContent>
    </Dialog>
  );
}

it("focuses the first field as it opens, not a button before it", () => {
  render(
    <Opened>
      <button type="button">Shuffle</button>
      <input aria-label="Title" />
      <textarea aria-label="Notes" />
    </Opened>,
  );
  expect(screen.getByRole("textbox", { name: "Title" })).toHaveFocus();
});

it("without fields, focuses the control marked as the primary one", () => {
  render(
    <Opened>
      <button type="button">Cancel</button>
      <button type="button" data-autofocus>
        Continue
      </button>
    </Opened>,
  );
  expect(screen.getByRole("button", { name: "Continue" })).toHaveFocus();
});

it("leaves the focus to a dialog that takes it itself", () => {
  render(
    <Opened keepFocus>
      <input aria-label="Title" />
    </Opened>,
  );
  expect(screen.getByRole("textbox", { name: "Title" })).not.toHaveFocus();
});

it.each([
  ["closes the dialog once", false, [[false]]],
  ["leaves the dialog open when a layer above (a tooltip, a toast) took it", true, []],
])("Escape %s", (_, takenAbove, calls) => {
  const takeEscape = (event: KeyboardEvent) => event.preventDefault();
  if (takenAbove) document.addEventListener("keydown", takeEscape, true);
  const onOpenChange = vi.fn();
  try {
    render(
      <Dialog open onOpenChange={onOpenChange}>
        <DialogContent aria-describedby={undefined}>
          <DialogTitle>A dialog</DialogTitle>
        </DialogContent>
      </Dialog>,
    );
    screen
      .getByRole("dialog")
      .dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
    expect(onOpenChange.mock.calls).toEqual(calls);
  } finally {
    document.removeEventListener("keydown", takeEscape, true);
  }
});
