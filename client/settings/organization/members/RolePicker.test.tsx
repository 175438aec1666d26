import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeAll, describe, expect, it, vi } from "vitest";
import { RolePicker } from "./RolePicker";

beforeAll(() => {
  // jsdom has no layout; cmdk scrolls the highlighted entry into view.
  Element.prototype.scrollIntoView = () => {};
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
});

async function openPicker(role = "member") {
  const onChoose = vi.fn();
  render(<RolePicker role={role} onChoose={onChoose} memberName="Ada Lovelace" />);
  await userEvent.click(screen.getByRole("combobox", { name: "Role of Ada Lovelace" }));
  return { onChoose, panel: await screen.findByRole("dialog") };
}

const entries = (panel: HTMLElement) =>
  within(panel)
    .queryAllByRole("option")
    .map((option) => option.textContent?.match(/^(Member|Project Manager|Administrator)/)?.[1]);

describe("role picker", () => {
  it.each([
    ["", ["Member", "Project Manager", "Administrator"]],
    ["admin", ["Administrator"]],
    ["adminstrator", ["Administrator"]],
    ["proj manager", ["Project Manager"]],
    // only in descriptions
    ["oversee", ["Administrator"]],
    ["approve or reject", ["Project Manager"]],
    ["own business", ["Member"]],
    ["manage", ["Member", "Project Manager", "Administrator"]],
    ["zebra", []],
  ])("search %j shows %j", async (search, expected) => {
    const { panel } = await openPicker();
    if (search) await userEvent.type(within(panel).getByPlaceholderText("Search role..."), search);
    expect(entries(panel)).toEqual(expected);
    expect(within(panel).queryByText("No roles found.") !== null).toBe(expected.length === 0);
  });

  it("marks the current role and hands the chosen key over, staying open", async () => {
    const { onChoose, panel } = await openPicker("projectmanager");
    expect(screen.getByRole("combobox", { name: "Role of Ada Lovelace" })).toHaveTextContent("Project Manager");
    const current = within(panel).getByRole("option", { name: /Project Manager/ });
    expect(within(current).getByLabelText("Current role")).toBeInTheDocument();
    await userEvent.click(within(panel).getByRole("option", { name: /Administrator/ }));
    expect(onChoose).toHaveBeenCalledWith("administrator");
    expect(screen.getByRole("dialog")).toBeInTheDocument();
  });

  it("shows a role outside the table as its text", () => {
    render(<RolePicker role="auditor" onChoose={() => {}} memberName="Ada Lovelace" />);
    expect(screen.getByRole("combobox")).toHaveTextContent("auditor");
  });
});
