import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { fakeFetch, type FakeAnswer } from "@/core/testing/fake-fetch";
import { testFrame } from "@/core/testing/test-frame";
import { InviteDialog } from "./InviteDialog";

async function openDialog(answer: FakeAnswer = { status: 201, body: { data: [], totalRecords: 0 } }) {
  const service = fakeFetch(answer);
  const frame = testFrame();
  render(
    <frame.wrapper>
      <InviteDialog />
    </frame.wrapper>,
  );
  await userEvent.click(screen.getByRole("button", { name: "Invite" }));
  const dialog = await screen.findByRole("dialog", { name: "Invite new members" });
  return { dialog, frame, invites: () => service.sent.filter((request) => request.method === "POST") };
}

const tagsOf = (dialog: HTMLElement) =>
  within(dialog)
    .queryAllByRole("listitem")
    .map((item) => item.textContent);

describe("invite dialog", () => {
  it.each([
    ["nothing typed", "", "At least one email is required"],
    ["an address typed but never committed", "ada@example.com", "At least one email is required"],
    [
      "one malformed address among valid ones",
      "ada@example.com,not-an-address,bob@example.com,",
      "Contains one or more invalid email addresses",
    ],
  ])("refuses %s and sends nothing", async (_name, typed, message) => {
    const { dialog, invites } = await openDialog();
    if (typed) await userEvent.type(within(dialog).getByLabelText("Emails"), typed);
    await userEvent.click(within(dialog).getByRole("button", { name: "Send invites" }));
    expect(await within(dialog).findByText(message)).toBeInTheDocument();
    expect(invites()).toEqual([]);
  });

  it("keeps one tag per address and sends the newest first, then closes empty", async () => {
    const { dialog, invites, frame } = await openDialog();
    await userEvent.type(
      within(dialog).getByLabelText("Emails"),
      "ada@example.com{Enter} ada@example.com ,bob@example.com{Enter}",
    );
    expect(tagsOf(dialog)).toEqual(["ada@example.com", "bob@example.com"]);
    await userEvent.click(within(dialog).getByRole("button", { name: "Send invites" }));
    await screen.findByRole("button", { name: "Invite" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(invites().map((request) => request.body)).toEqual([{ emails: ["bob@example.com", "ada@example.com"] }]);
    expect(frame.shown()).toEqual([["Successfully created invite", "Success"]]);

    await userEvent.click(screen.getByRole("button", { name: "Invite" }));
    expect(tagsOf(await screen.findByRole("dialog"))).toEqual([]);
  });

  it("keeps the addresses of a refused sending for another try", async () => {
    const { dialog, frame } = await openDialog({ status: 403, body: { message: "Not allowed" } });
    await userEvent.type(within(dialog).getByLabelText("Emails"), "ada@example.com{Enter}");
    await userEvent.click(within(dialog).getByRole("button", { name: "Send invites" }));
    await within(dialog).findByRole("button", { name: "Send invites" });
    expect(frame.shown()).toEqual([["There was an error creating invite (status code: 403)", "Not allowed"]]);
    expect(screen.getByRole("dialog")).toBe(dialog);
    expect(tagsOf(dialog)).toEqual(["ada@example.com"]);
  });

  it("empties the addresses when closed without sending", async () => {
    const { dialog } = await openDialog();
    await userEvent.type(within(dialog).getByLabelText("Emails"), "ada@example.com{Enter}");
    await userEvent.click(within(dialog).getByRole("button", { name: "Close" }));
    await userEvent.click(screen.getByRole("button", { name: "Invite" }));
    expect(tagsOf(await screen.findByRole("dialog"))).toEqual([]);
  });
});
