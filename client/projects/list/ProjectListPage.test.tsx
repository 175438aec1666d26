import { screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeFetch, type FakeAnswer, type SentRequest } from "@/core/testing/fake-fetch";
import { renderProjectRoute } from "../testing/render-project-route";
import { ProjectListPage } from "./ProjectListPage";

beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));
afterEach(() => vi.unstubAllGlobals());

function serve(member: FakeAnswer, list: FakeAnswer) {
  return fakeFetch((request: SentRequest) => {
    const path = new URL(request.url).pathname;
    if (path === "/members/me") return member;
    if (path === "/projects") return list;
    return { status: 404, body: { message: "Not found" } };
  });
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 30));
const headerButton = () => document.querySelector("[data-slot=page-header]")!.querySelector("button");
const owner: FakeAnswer = { status: 200, body: { isOwner: true, permissions: [] } };
const bystander: FakeAnswer = { status: 200, body: { isOwner: false, permissions: [] } };
const empty: FakeAnswer = { status: 200, body: { data: [], totalRecords: 0 } };

describe("the project list", () => {
  it.each([
    ["the owner", true, owner],
    ["a member without project:create", false, bystander],
    ["a failed access check", false, { status: 500, body: { message: "Down" } } as FakeAnswer],
  ])("for %s, header button %s; the empty box's button always", async (_who, shown, member) => {
    serve(member, empty);
    renderProjectRoute("/projects", "/projects", <ProjectListPage />);
    await screen.findByRole("heading", { name: "You don't have any projects" });
    await settle();
    expect(headerButton() !== null).toBe(shown);
    expect(screen.getAllByRole("button", { name: "Create project" })).toHaveLength(shown ? 2 : 1);
  });

  it("shows neither cards nor the empty box when the list cannot be read", async () => {
    serve(owner, { status: 500, body: { message: "Database unavailable" } });
    const { frame } = renderProjectRoute("/projects", "/projects", <ProjectListPage />);
    await waitFor(() => expect(frame.shown()).toContainEqual(["Error (status code: 500)", "Database unavailable"]));
    expect(screen.queryByRole("heading", { name: "You don't have any projects" })).toBeNull();
    expect(screen.queryAllByTestId("project-card")).toEqual([]);
  });

  it("survives records of the wrong shape", async () => {
    serve(owner, {
      status: 200,
      body: {
        data: [null, { id: 9, title: ["x"], tags: "nope", createdAt: 5 }, { id: "8", title: "Fine", tags: [1, "ok"] }],
        totalRecords: 3,
      },
    });
    renderProjectRoute("/projects", "/projects", <ProjectListPage />);
    await screen.findByRole("heading", { name: "Fine" });
    expect(screen.getAllByTestId("project-card")).toHaveLength(3);
    expect(screen.getByText("ok")).toBeVisible();
  });
});
