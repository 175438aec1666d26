import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { Button } from "@/ui/Button";
import type { Project, ProjectValues } from "../project";
import { ProjectDialog } from "./ProjectDialog";

function open(data?: Project) {
  const onSubmit = vi.fn<(values: ProjectValues) => void>();
  render(<ProjectDialog data={data} onSubmit={onSubmit} trigger={<Button>Open</Button>} />);
  const user = userEvent.setup();
  const reopen = async () => {
    await user.click(screen.getByRole("button", { name: "Open" }));
    return screen.getByRole("dialog");
  };
  return { onSubmit, user, reopen };
}

const shownTags = (dialog: HTMLElement) =>
  within(dialog)
    .queryAllByRole("button", { name: /^Remove tag / })
    .map((button) => button.getAttribute("aria-label")!.replace("Remove tag ", ""));

async function addTags(user: ReturnType<typeof userEvent.setup>, dialog: HTMLElement, tags: string[]) {
  const field = within(dialog).getByLabelText("Tags");
  for (const tag of tags) await user.type(field, `${tag}{Enter}`);
}

const existing: Project = {
  id: "7",
  title: "Roof",
  description: "Fix the roof before winter.",
  icon: "seed",
  tags: ["new", "old"],
  createdAt: "2024-05-01T10:00:00Z",
};

describe("the project dialog", () => {
  it("checks on submit: an 11-character description is refused alone, 12 are sent", async () => {
    const { onSubmit, user, reopen } = open();
    const dialog = await reopen();
    expect(within(dialog).getByRole("heading", { name: "Create new project" })).toBeVisible();
    await user.type(within(dialog).getByLabelText("* Title"), "Garden");
    await user.type(within(dialog).getByLabelText("* Description"), "x".repeat(11));
    await user.click(within(dialog).getByRole("button", { name: "Create" }));
    expect(
      within(dialog)
        .getAllByText(/required|at least/)
        .map((p) => p.textContent),
    ).toEqual(["Description must be at least 12 characters"]);
    expect(onSubmit).not.toHaveBeenCalled();
    // after a failed submit the message follows every change
    await user.type(within(dialog).getByLabelText("* Description"), "x");
    expect(within(dialog).queryByText("Description must be at least 12 characters")).toBeNull();
    await user.click(within(dialog).getByRole("button", { name: "Create" }));
    expect(onSubmit).toHaveBeenCalledTimes(1);
    const sent = onSubmit.mock.calls[0]![0];
    expect(Object.keys(sent)).toEqual(["title", "description", "icon", "tags"]);
    expect(sent).toMatchObject({ title: "Garden", description: "x".repeat(12), tags: [] });
    expect(sent.icon).toMatch(/^[A-Za-z0-9_-]{30}$/);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("lists tags as entered, sends them newest first, and never submits on Enter in the tag field", async () => {
    const { onSubmit, user, reopen } = open();
    const dialog = await reopen();
    await user.type(within(dialog).getByLabelText("* Title"), "Garden");
    await user.type(within(dialog).getByLabelText("* Description"), "Plant twelve trees.");
    await addTags(user, dialog, ["alpha", "beta", "gamma", "beta", "x".repeat(17)]);
    expect(shownTags(dialog)).toEqual(["alpha", "beta", "gamma"]);
    expect(within(dialog).getByLabelText("Tags")).toHaveValue("x".repeat(17));
    expect(onSubmit).not.toHaveBeenCalled();
    await user.clear(within(dialog).getByLabelText("Tags"));
    await user.type(within(dialog).getByLabelText("Tags"), "left over");
    await user.click(within(dialog).getByRole("button", { name: "Create" }));
    expect(onSubmit.mock.calls[0]![0].tags).toEqual(["gamma", "beta", "alpha"]);
  });

  it("dismissed, starts over with a fresh picture; submitted, reopens with what was sent", async () => {
    let draw = 0;
    vi.spyOn(crypto, "getRandomValues").mockImplementation((array) => {
      new Uint8Array(array.buffer, array.byteOffset, array.byteLength).fill(draw++);
      return array;
    });
    const { onSubmit, user, reopen } = open();
    let dialog = await reopen();
    await user.type(within(dialog).getByLabelText("* Title"), "Draft");
    await addTags(user, dialog, ["dropped"]);
    await user.keyboard("{Escape}");
    dialog = await reopen();
    expect(within(dialog).getByLabelText("* Title")).toHaveValue("");
    expect(shownTags(dialog)).toEqual([]);
    await user.type(within(dialog).getByLabelText("* Title"), "Kept");
    await user.type(within(dialog).getByLabelText("* Description"), "Twelve chars!");
    await addTags(user, dialog, ["one"]);
    await user.click(within(dialog).getByRole("button", { name: "Create" }));
    // the first draw gave A…A, the form started over with B…B
    expect(onSubmit.mock.calls[0]![0].icon).toBe("B".repeat(30));
    dialog = await reopen();
    expect(within(dialog).getByLabelText("* Title")).toHaveValue("Kept");
    expect(shownTags(dialog)).toEqual(["one"]);
    await user.click(within(dialog).getByRole("button", { name: "Shuffle" }));
    await user.click(within(dialog).getByRole("button", { name: "Create" }));
    expect(onSubmit.mock.calls[1]![0].icon).toBe("C".repeat(30));
  });

  it("in edit mode shows the project's tags, removes them, and counts them against duplicates and the limit", async () => {
    const { onSubmit, user, reopen } = open(existing);
    const dialog = await reopen();
    expect(within(dialog).getByRole("heading", { name: "Edit existing project" })).toBeVisible();
    expect(shownTags(dialog)).toEqual(["old", "new"]);
    await addTags(user, dialog, ["old", "a", "b", "c", "d", "e"]);
    expect(shownTags(dialog)).toEqual(["old", "new", "a", "b", "c", "d"]);
    expect(within(dialog).getByLabelText("Tags")).toBeDisabled();
    expect(within(dialog).getByLabelText("Tags")).toHaveAttribute("placeholder", "Max tags reached");
    await user.click(within(dialog).getByRole("button", { name: "Remove tag old" }));
    expect(within(dialog).getByLabelText("Tags")).toBeEnabled();
    await user.click(within(dialog).getByRole("button", { name: "Save changes" }));
    expect(onSubmit.mock.calls[0]![0]).toEqual({
      title: "Roof",
      description: "Fix the roof before winter.",
      icon: "seed",
      tags: ["d", "c", "b", "a", "new"],
    });
  });
});
