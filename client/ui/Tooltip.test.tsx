import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { Dialog, DialogContent, DialogTitle } from "./Dialog";
import { Tooltip, TooltipProvider } from "./Tooltip";

function DialogWithTooltip({ hidden, onOpenChange }: { hidden: boolean; onOpenChange: (open: boolean) => void }) {
  return (
    <TooltipProvider delayDuration={0}>
      <Dialog open onOpenChange={onOpenChange}>
        <DialogContent aria-describedby={undefined}>
          <DialogTitle>Drawer</DialogTitle>
          <Tooltip text="Projects list" hidden={hidden}>
            <button type="button">Projects</button>
          </Tooltip>
        </DialogContent>
      </Dialog>
    </TooltipProvider>
  );
}

describe("Tooltip", () => {
  it.each([
    // hidden, a tooltip shows on focus, the first Escape closes the dialog
    [false, true, false],
    [true, false, true],
  ])(
    "hidden %s: shows on focus %s; the first Escape closes the dialog around it: %s",
    async (hidden, shows, closes) => {
      const user = userEvent.setup();
      const onOpenChange = vi.fn();
      render(<DialogWithTooltip hidden={hidden} onOpenChange={onOpenChange} />);
      screen.getByRole("button", { name: "Projects" }).focus();
      if (shows) await screen.findByRole("tooltip");
      else await waitFor(() => expect(screen.queryByRole("tooltip")).toBeNull());

      await user.keyboard("{Escape}");
      expect(onOpenChange.mock.calls).toEqual(closes ? [[false]] : []);
    },
  );
});
