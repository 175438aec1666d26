import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { expect, it, vi } from "vitest";
import { deferredDialog, type DeferredDialogProps } from "./deferred-dialog";

// Stands for a real dialog: its own trigger toggles it, and it reports every change.
function FakeDialog({ trigger, open, onOpenChange }: DeferredDialogProps) {
  return (
    <>
      {trigger ? <span onClick={() => onOpenChange?.(!open)}>{trigger}</span> : null}
      {open ? (
        <div role="dialog">
          <button onClick={() => onOpenChange?.(false)}>Close</button>
        </div>
      ) : null}
    </>
  );
}

it("loads nothing before the first opening, then opens at the first press of its trigger and works on", async () => {
  const load = vi.fn(async () => FakeDialog);
  const Deferred = deferredDialog(load);
  const onOpenChange = vi.fn();
  render(<Deferred trigger={<button>Create</button>} onOpenChange={onOpenChange} />);
  expect(load).not.toHaveBeenCalled();

  const user = userEvent.setup();
  await user.click(screen.getByRole("button", { name: "Create" }));
  expect(await screen.findByRole("dialog")).toBeInTheDocument();
  expect(onOpenChange).toHaveBeenLastCalledWith(true);

  await user.click(screen.getByRole("button", { name: "Close" }));
  expect(screen.queryByRole("dialog")).toBeNull();
  expect(onOpenChange).toHaveBeenLastCalledWith(false);
  await user.click(screen.getByRole("button", { name: "Create" }));
  expect(screen.getByRole("dialog")).toBeInTheDocument();
  expect(load).toHaveBeenCalledOnce();
});

it("follows an open state kept outside, loading when it first turns true", async () => {
  const load = vi.fn(async () => FakeDialog);
  const Deferred = deferredDialog(load);
  function Screen() {
    const [editing, setEditing] = useState(false);
    return (
      <>
        <button onClick={() => setEditing(true)}>Edit</button>
        <Deferred open={editing} onOpenChange={setEditing} />
      </>
    );
  }
  render(<Screen />);
  expect(load).not.toHaveBeenCalled();
  const user = userEvent.setup();
  await user.click(screen.getByRole("button", { name: "Edit" }));
  await user.click(await screen.findByRole("button", { name: "Close" }));
  expect(screen.queryByRole("dialog")).toBeNull();
  await user.click(screen.getByRole("button", { name: "Edit" }));
  expect(screen.getByRole("dialog")).toBeInTheDocument();
});
