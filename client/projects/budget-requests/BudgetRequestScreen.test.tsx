import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceBaseUrl } from "@/core/settings";
import { fakeFetch } from "@/core/testing/fake-fetch";
import { renderProjectRoute } from "../testing/render-project-route";
import { BudgetRequestPage } from "./BudgetRequestPage";

beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));
afterEach(() => vi.unstubAllGlobals());

const request = {
  id: "3",
  title: "Gutter",
  description: '<p class="text-node">A new gutter for the shed</p>',
  amount: 1234567.891,
  projectId: "7",
  status: "pending",
  creatorName: "Ada Lovelace",
  createdAt: "2026-12-15T09:30:00Z",
  creatorId: "12",
};

type Member = { isOwner: boolean; permissions: string[] };

function serve(member: Member, record: object, decide: { status: number; body: unknown } = { status: 200, body: {} }) {
  let current = record;
  return fakeFetch((sent) => {
    const path = new URL(sent.url).pathname;
    if (path === "/members/me") return { status: 200, body: member };
    if (path === "/budget-requests/3" && sent.method === "GET") return { status: 200, body: current };
    if (/\/(approve|reject)$/.test(path)) {
      if (decide.status === 200) current = { ...current, status: path.endsWith("approve") ? "approved" : "rejected" };
      return decide;
    }
    return { status: 404, body: { message: "Not found" } };
  });
}

const openScreen = () => renderProjectRoute("/budget-requests/:id", "/budget-requests/3", <BudgetRequestPage />);

/** Waits for the request and for the access checks, which only a pending request asks. */
async function settled(checks = 2) {
  // The first screen of a run also loads the editor's chunk: on a busy machine that takes a while.
  await screen.findByRole("heading", { level: 1, name: "Gutter" }, { timeout: 5_000 });
  await waitFor(
    () =>
      expect(vi.mocked(fetch).mock.calls.filter(([url]) => String(url).endsWith("/members/me")).length).toBe(checks),
    { timeout: 5_000 },
  );
  await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
}

const headerButtons = () =>
  [...document.querySelectorAll("[data-slot=page-header] button")].map(
    (button) => button.getAttribute("aria-label") ?? button.textContent,
  );

describe("the budget-request screen", () => {
  it.each<[string, string, Member, string[]]>([
    ["pending", "the owner", { isOwner: true, permissions: [] }, ["Approve", "Reject", "Budget request actions"]],
    [
      "pending",
      "a manager",
      { isOwner: false, permissions: ["budget-request:approve", "budget-request:reject"] },
      ["Approve", "Reject", "Budget request actions"],
    ],
    [
      "pending",
      "one who may reject",
      { isOwner: false, permissions: ["budget-request:reject"] },
      ["Reject", "Budget request actions"],
    ],
    ["pending", "a member", { isOwner: false, permissions: ["budget-request:create"] }, ["Budget request actions"]],
    ["approved", "the owner", { isOwner: true, permissions: [] }, []],
    ["rejected", "the owner", { isOwner: true, permissions: [] }, []],
    ["", "the owner", { isOwner: true, permissions: [] }, []],
  ])("%j, seen by %s, offers %j", async (status, _who, member, offered) => {
    serve(member, { ...request, status });
    openScreen();
    await settled(status === "pending" ? 2 : 0);
    expect(headerButtons()).toEqual(["Back", ...offered]);
    expect(document.querySelector("[data-slot=status-badge]")?.textContent ?? null).toBe(
      status ? status[0]!.toUpperCase() + status.slice(1) : null,
    );
  });

  it("shows the amount grouped and the filing as an HTTP date", async () => {
    serve({ isOwner: false, permissions: [] }, request);
    openScreen();
    await settled();
    expect(screen.getByTestId("amount").textContent).toBe(
      new Intl.NumberFormat(undefined, { maximumFractionDigits: 3 }).format(1234567.891),
    );
    for (const line of [
      "Request ID: 3",
      "Project: 7",
      "Submitted by Ada Lovelace",
      "Submitted on Tue, 15 Dec 2026 09:30:00 GMT",
    ])
      expect(screen.getByText(line)).toBeVisible();
  });

  it("sends one approval however often it is clicked, then shows the new status without actions", async () => {
    let answer!: () => void;
    const { sent, mock } = serve({ isOwner: true, permissions: [] }, request);
    const { frame } = openScreen();
    await settled();
    // hold the approval until both clicks are in
    const gate = new Promise<void>((resolve) => (answer = resolve));
    const real = mock.getMockImplementation()!;
    mock.mockImplementation(async (url, init) => {
      if (String(url).endsWith("/approve")) await gate;
      return real(url, init);
    });
    const user = userEvent.setup();
    const approve = screen.getByRole("button", { name: "Approve" });
    await user.click(approve);
    expect(approve).toBeDisabled();
    expect(screen.getByRole("button", { name: "Reject" })).toBeDisabled();
    await user.click(approve);
    answer();
    await waitFor(() => expect(document.querySelector("[data-slot=status-badge]")?.textContent).toBe("Approved"));
    expect(headerButtons()).toEqual(["Back"]);
    const decisions = sent.filter((r) => r.url.endsWith("/approve"));
    expect(decisions.map((r) => [r.method, r.url, r.body])).toEqual([
      ["PUT", `${ServiceBaseUrl}/budget-requests/3/approve`, {}],
    ]);
    expect(frame.shown()).toEqual([["Successfully approved", undefined]]);
  });

  it.each([
    ["approve", "Approve", "Unable to approve budget request"],
    ["reject", "Reject", "Unable to reject budget request"],
  ])("a refused %s keeps the request as it was", async (_decision, button, title) => {
    serve({ isOwner: true, permissions: [] }, request, { status: 409, body: { message: "Already decided" } });
    const { frame } = openScreen();
    await settled();
    await userEvent.setup().click(screen.getByRole("button", { name: button }));
    await waitFor(() => expect(frame.shown()).toEqual([[title, undefined]]));
    expect(headerButtons()).toEqual(["Back", "Approve", "Reject", "Budget request actions"]);
    expect(screen.getByRole("button", { name: button })).toBeEnabled();
  });

  it("goes back once when the request cannot be read", async () => {
    fakeFetch({ status: 404, body: { message: "Budget request not found" } });
    const { frame } = renderProjectRoute(
      "/budget-requests/:id",
      ["/projects/7", "/budget-requests/3"],
      <BudgetRequestPage />,
    );
    await waitFor(() => expect(frame.shown()).toEqual([["Error (status code: 404)", "Budget request not found"]]));
    await screen.findByText("elsewhere");
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(vi.mocked(fetch).mock.calls.filter(([url]) => String(url).endsWith("/budget-requests/3"))).toHaveLength(1);
  });
});
