import { act, screen, waitFor, within } from "@testing-library/react";
import type { Editor } from "@tiptap/core";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceBaseUrl } from "@/core/settings";
import { fakeFetch, type SentRequest } from "@/core/testing/fake-fetch";
import { renderProjectRoute } from "../testing/render-project-route";
import { ProjectPage } from "./ProjectPage";

beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));
// The request dialog's editor scrolls its caret into view as it takes the focus; jsdom measures no ranges.
beforeAll(() => {
  Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect ??= () => new DOMRect();
});
afterEach(() => vi.unstubAllGlobals());

const project = { id: "7", title: "Roof", description: "Fix the roof before winter.", icon: "x", tags: [] };

function serve(member: { isOwner: boolean; permissions: string[] }, rows: unknown[] = []) {
  return fakeFetch((request: SentRequest) => {
    const path = new URL(request.url).pathname;
    if (path === "/members/me") return { status: 200, body: member };
    if (path === "/projects/7") return { status: 200, body: project };
    if (path === "/budget-requests" && request.method === "POST") return { status: 201, body: { id: "5" } };
    if (path === "/budget-requests") return { status: 200, body: { data: rows, totalRecords: rows.length } };
    return { status: 404, body: { message: "Not found" } };
  });
}

const openScreen = () => renderProjectRoute("/projects/:id", "/projects/7", <ProjectPage />);

describe("the project screen", () => {
  it.each([
    [{ isOwner: true, permissions: [] }, ["Edit", "Delete"]],
    [{ isOwner: false, permissions: ["project:update", "project:delete"] }, ["Edit", "Delete"]],
    [{ isOwner: false, permissions: ["project:update"] }, ["Edit"]],
    [{ isOwner: false, permissions: ["project:delete"] }, ["Delete"]],
    [{ isOwner: false, permissions: ["budget-request:create"] }, null],
  ])("for %j offers %j in its menu", async (member, items) => {
    serve(member);
    openScreen();
    await screen.findByRole("heading", { level: 1, name: "Roof" });
    await waitFor(() =>
      expect(vi.mocked(fetch).mock.calls.filter(([url]) => String(url).endsWith("/members/me")).length).toBe(2),
    );
    await new Promise((resolve) => setTimeout(resolve, 20));
    const trigger = screen.queryByRole("button", { name: "Project actions" });
    if (items === null) return expect(trigger).toBeNull();
    await userEvent.setup().click(trigger!);
    const menu = await screen.findByRole("menu");
    expect(
      within(menu)
        .getAllByRole("menuitem")
        .map((item) => item.textContent),
    ).toEqual(items);
  });

  it("asks for the requests only with the project's id, and shows a request without status as pending", async () => {
    const { sent } = serve({ isOwner: false, permissions: [] }, [
      { id: "3", title: "Gutter", creatorName: "Ada Lovelace" },
      { id: "4", title: { evil: true }, status: "approved", creatorName: null },
    ]);
    openScreen();
    const table = await screen.findByRole("table");
    await within(table).findByRole("cell", { name: "Gutter" });
    const rows = within(table).getAllByRole("row").slice(1);
    expect(rows.map((row) => [...row.querySelectorAll("td")].slice(1).map((cell) => cell.textContent))).toEqual([
      ["3", "Gutter", "Pending", "Ada Lovelace"],
      ["4", "", "Approved", ""],
    ]);
    const reads = sent.filter((r) => r.url.includes("/budget-requests"));
    expect(reads.map((r) => r.url)).toEqual([`${ServiceBaseUrl}/budget-requests?ProjectId=7&pageIndex=1&pageSize=10`]);
    const first = sent.findIndex((r) => r.url.endsWith("/projects/7"));
    expect(first).toBeLessThan(sent.indexOf(reads[0]!));
  });

  it("keeps the placeholders and shows the failure when the project cannot be read", async () => {
    fakeFetch({ status: 404, body: { message: "Project not found" } });
    const { frame } = openScreen();
    await waitFor(() => expect(frame.shown()).toContainEqual(["Error (status code: 404)", "Project not found"]));
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Project");
    expect(screen.getByRole("cell", { name: "No results." })).toBeVisible();
    expect(screen.getByText(/^Showing/).textContent).toBe("Showing 0-0 of 0 budget requests");
    expect(screen.queryByRole("button", { name: "Project actions" })).toBeNull();
  });

  it("files two requests in a row, with a dismissed dialog between, each under the project", async () => {
    const { sent } = serve({ isOwner: false, permissions: [] });
    const { frame } = openScreen();
    await screen.findByRole("heading", { level: 1, name: "Roof" });
    const user = userEvent.setup();
    const file = async (title: string) => {
      await user.click(screen.getByRole("button", { name: "Create budget request" }));
      const dialog = await screen.findByRole("dialog", {}, { timeout: 5000 });
      const content = await waitFor(
        () => dialog.querySelector<HTMLElement & { editor: Editor }>(".rich-text-content")!.editor,
        { timeout: 5000 },
      );
      act(() => void content.commands.setContent(`<p>${title} for the roof</p>`, { emitUpdate: true }));
      await user.type(within(dialog).getByLabelText("* Title"), title);
      await user.type(within(dialog).getByLabelText("* Amount"), "5");
      await user.click(within(dialog).getByRole("button", { name: "Create" }));
      await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    };
    await file("Tiles");
    await user.click(screen.getByRole("button", { name: "Create budget request" }));
    await user.keyboard("{Escape}");
    await file("Nails");
    const posts = sent.filter((r) => r.method === "POST");
    expect(posts.map((r) => r.body)).toEqual([
      { title: "Tiles", description: '<p class="text-node">Tiles for the roof</p>', amount: 5, projectId: "7" },
      { title: "Nails", description: '<p class="text-node">Nails for the roof</p>', amount: 5, projectId: "7" },
    ]);
    expect(frame.shown().filter(([title]) => title.startsWith("Successfully"))).toEqual([
      ["Successfully created budget-request", "Success"],
      ["Successfully created budget-request", "Success"],
    ]);
  }, 15_000);
});

describe("deleting the project", () => {
  it("does not read the deleted project again while the screen is still up, so its notification stays", async () => {
    let deleted = false;
    const { sent } = fakeFetch((request: SentRequest) => {
      const path = new URL(request.url).pathname;
      if (path === "/members/me") return { status: 200, body: { isOwner: true, permissions: [] } };
      if (path === "/projects/7" && request.method === "DELETE") {
        deleted = true;
        return { status: 200, body: {} };
      }
      if (path === "/projects/7")
        return deleted ? { status: 404, body: { message: "Not found" } } : { status: 200, body: project };
      return { status: 200, body: { data: [], totalRecords: 0 } };
    });
    // The next screen is still loading: the project's screen stays up meanwhile, as when its code is fetched.
    const never = new Promise<never>(() => undefined);
    function Loading(): never {
      throw never;
    }
    const { frame } = renderProjectRoute("/projects/:id", "/projects/7", <ProjectPage />, <Loading />);
    const user = userEvent.setup();
    await user.click(await screen.findByRole("button", { name: "Project actions" }));
    await user.click(await screen.findByRole("menuitem", { name: "Delete" }));
    await user.click(await screen.findByRole("button", { name: "Confirm" }));
    await waitFor(() => expect(frame.shown()).toContainEqual(["Successfully deleted a project", "Success"]));
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(frame.shown()).toEqual([["Successfully deleted a project", "Success"]]);
    expect(sent.filter((r) => r.method === "GET" && r.url.endsWith("/projects/7"))).toHaveLength(1);
  });
});
