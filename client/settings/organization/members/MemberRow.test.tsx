import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeAll, describe, expect, it } from "vitest";
import { fakeFetch } from "@/core/testing/fake-fetch";
import { testFrame } from "@/core/testing/test-frame";
import { TooltipProvider } from "@/ui/Tooltip";
import { MembersSection } from "./MembersSection";

beforeAll(() => {
  Element.prototype.scrollIntoView = () => {};
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  } as unknown as typeof ResizeObserver;
});

function renderMembers(putStatus: number) {
  let role = "member";
  const service = fakeFetch((request) => {
    const path = new URL(request.url).pathname;
    if (request.method === "PUT") {
      if (putStatus !== 200) return { status: putStatus, body: { message: "Not allowed" } };
      role = (request.body as { role: string }).role;
      return { status: 200, body: {} };
    }
    if (path === "/members") {
      const members = [
        { id: "1", fullName: "Olga Owner", email: "olga@example.com", role: "administrator", isOwner: true },
        { id: "7", fullName: "Mel Member", email: "mel@example.com", role, isOwner: false },
      ];
      return { status: 200, body: { data: members, totalRecords: 2 } };
    }
    return { status: 200, body: { data: [], totalRecords: 0 } };
  });
  const frame = testFrame();
  render(
    <frame.wrapper>
      <TooltipProvider>
        <MembersSection />
      </TooltipProvider>
    </frame.wrapper>,
  );
  return { service, frame };
}

describe("member rows", () => {
  it("gives the owner a crown and neither a role picker nor removal", async () => {
    renderMembers(200);
    const owner = (await screen.findByText("Olga Owner")).closest("li")!;
    expect(within(owner).getByRole("button", { name: "Owner" })).toBeInTheDocument();
    expect(within(owner).queryByRole("combobox")).toBeNull();
    expect(within(owner).queryByRole("button", { name: /Remove/ })).toBeNull();
  });

  it.each([
    [200, "Project Manager", ["Successfully updated member", "Successful"]],
    [403, "Member", ["Error when updating member (status code: 403)", "Not allowed"]],
  ])("after a change answered %s, shows the role the list holds: %s", async (status, shownAfter, notification) => {
    const { service, frame } = renderMembers(status);
    const picker = await screen.findByRole("combobox", { name: "Role of Mel Member" });
    await userEvent.click(picker);
    await userEvent.click(await screen.findByRole("option", { name: /Project Manager/ }));
    expect(service.sent.find((request) => request.method === "PUT")).toMatchObject({
      url: expect.stringMatching(/\/members\/7$/),
      body: { role: "projectmanager" },
    });
    await waitFor(() => expect(frame.shown()).toEqual([notification]));
    await waitFor(() => expect(picker).toHaveTextContent(shownAfter));
    const reads = service.sent.filter((request) => new URL(request.url).pathname === "/members");
    expect(reads.map((request) => new URL(request.url).search)).toEqual([
      "?pageIndex=1&pageSize=10",
      "?pageIndex=1&pageSize=10",
    ]);
  });
});
