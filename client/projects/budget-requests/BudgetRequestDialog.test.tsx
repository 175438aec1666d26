import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { Editor } from "@tiptap/core";
import { beforeAll, describe, expect, it, vi } from "vitest";
import { testFrame } from "@/core/testing/test-frame";
import { Button } from "@/ui/Button";
import type { BudgetRequest, BudgetRequestValues } from "./budget-request";
import { BudgetRequestDialog } from "./BudgetRequestDialog";

// The editor scrolls its caret into view as it takes the focus; jsdom measures no ranges.
beforeAll(() => {
  Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect ??= () => new DOMRect();
});

const existing: BudgetRequest = {
  id: "3",
  title: "Gutter",
  description: '<p class="text-node">New gutter for the shed</p>',
  amount: 120.5,
  projectId: "9",
  status: "pending",
  creatorName: "Ada Lovelace",
  createdAt: "2026-12-15T09:30:00Z",
};

function setUp(data?: BudgetRequest) {
  const onSubmit = vi.fn<(values: BudgetRequestValues) => Promise<unknown>>();
  const frame = testFrame();
  render(
    <frame.wrapper>
      <BudgetRequestDialog projectId="7" data={data} onSubmit={onSubmit} trigger={<Button>Open</Button>} />
    </frame.wrapper>,
  );
  const user = userEvent.setup();
  const open = async () => {
    await user.click(screen.getByRole("button", { name: "Open" }));
    return screen.getByRole("dialog");
  };
  return { onSubmit, user, open };
}

async function editorIn(dialog: HTMLElement): Promise<Editor> {
  const content = await waitFor(
    () => {
      const element = dialog.querySelector(".rich-text-content");
      if (!element) throw new Error("no editor yet");
      return element as HTMLElement & { editor: Editor };
      // the first editor waits for its chunk
    },
    { timeout: 5000 },
  );
  return content.editor;
}

async function describeAs(dialog: HTMLElement, html: string) {
  const editor = await editorIn(dialog);
  act(() => void editor.commands.setContent(html, { emitUpdate: true }));
}

const shownMessages = (dialog: HTMLElement) =>
  [...dialog.querySelectorAll("p.text-destructive")].map((p) => p.textContent);

// Typing whole forms through user-event with the real editor takes seconds on a busy machine.
describe("the budget-request dialog", { timeout: 20_000 }, () => {
  it("refuses what breaks a rule, each field with its message, and sends the others in order", async () => {
    const { onSubmit, user, open } = setUp();
    onSubmit.mockResolvedValue({});
    const dialog = await open();
    expect(within(dialog).getByRole("heading").textContent).toBe("Create new budget request");
    expect((within(dialog).getByLabelText("* Amount") as HTMLInputElement).value).toBe("0");
    await editorIn(dialog);
    await user.click(within(dialog).getByRole("button", { name: "Create" }));
    expect(shownMessages(dialog)).toEqual([
      "Title is required",
      "Description must be at least 12 characters",
      "Amount cannot be zero",
    ]);
    expect(document.activeElement).toBe(within(dialog).getByLabelText("* Title"));

    await user.type(within(dialog).getByLabelText("* Title"), "Paint");
    await describeAs(dialog, '<p class="text-node"><strong>Blue</strong> paint, 2l</p>');
    const amount = within(dialog).getByLabelText("* Amount");
    await user.clear(amount);
    await user.type(amount, "0.5");
    expect(shownMessages(dialog)).toEqual([]);
    await user.click(within(dialog).getByRole("button", { name: "Create" }));
    expect(onSubmit).toHaveBeenCalledTimes(1);
    const sent = onSubmit.mock.calls[0]![0];
    expect(Object.keys(sent)).toEqual(["title", "description", "amount", "projectId"]);
    expect(sent).toEqual({
      title: "Paint",
      description: '<p class="text-node"><strong>Blue</strong> paint, 2l</p>',
      amount: 0.5,
      projectId: "7",
    });
  });

  it("stays open with everything typed when the save is refused, and clears only after one succeeds", async () => {
    const { onSubmit, user, open } = setUp();
    let refuse!: (reason: unknown) => void;
    onSubmit.mockReturnValueOnce(new Promise((_resolve, reject) => (refuse = reject)));
    onSubmit.mockResolvedValueOnce({});
    const dialog = await open();
    await user.type(within(dialog).getByLabelText("* Title"), "Shed");
    const description = '<p class="text-node">A shed for the garden</p>';
    await describeAs(dialog, description);
    await user.clear(within(dialog).getByLabelText("* Amount"));
    await user.type(within(dialog).getByLabelText("* Amount"), "200");
    const create = within(dialog).getByRole("button", { name: "Create" });
    await user.click(create);
    expect(create).toBeDisabled();
    await act(async () => refuse(new Error("refused")));
    expect(screen.getByRole("dialog")).toBe(dialog);
    expect(create).toBeEnabled();
    expect((await editorIn(dialog)).getHTML()).toBe(description);

    await user.click(create);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(onSubmit.mock.calls.map(([values]) => values.amount)).toEqual([200, 200]);
    const again = await open();
    expect((within(again).getByLabelText("* Title") as HTMLInputElement).value).toBe("");
    expect((await editorIn(again)).isEmpty).toBe(true);
  });

  it("edits from the request's values and keeps its project", async () => {
    const { onSubmit, user, open } = setUp(existing);
    onSubmit.mockResolvedValue({});
    const dialog = await open();
    expect(within(dialog).getByRole("heading").textContent).toBe("Edit existing budget request");
    expect((await editorIn(dialog)).getHTML()).toBe(existing.description);
    await user.click(within(dialog).getByRole("button", { name: "Save changes" }));
    expect(onSubmit).toHaveBeenCalledWith({
      title: "Gutter",
      description: existing.description,
      amount: 120.5,
      projectId: "9",
    });
  });
});
