import { describe, expect, it } from "vitest";
import { ResourceTable } from "@/core/resources/resource-table";
import { documentTitle } from "./document-title";
import { matchResource, resourcePath } from "./match-resource";

const projects = ResourceTable[0]!;
const budgetRequests = ResourceTable[1]!;

describe("matchResource", () => {
  it.each([
    ["/projects", "projects", "list", undefined],
    ["/projects/", "projects", "list", undefined],
    ["/projects/42", "projects", "show", "42"],
    ["/projects/a%2Fb%20c", "projects", "show", "a/b c"],
    ["/projects/%E0%A4%A", "projects", "show", "%E0%A4%A"],
    ["/budget-requests/7", "budget-requests", "show", "7"],
  ])("%s is %s / %s with id %s", (path, name, action, id) => {
    expect(matchResource(ResourceTable, path)).toEqual({ resource: expect.objectContaining({ name }), action, id });
  });

  it.each(["/", "/budget-requests", "/projects/1/2", "/tenant", "/login", "/projectsx"])(
    "%s names no resource",
    (path) => {
      expect(matchResource(ResourceTable, path)).toBeNull();
    },
  );

  it("builds addresses from the templates, encoding the id", () => {
    expect(resourcePath(projects, "show", 42)).toBe("/projects/42");
    expect(resourcePath(projects, "show", "a/b")).toBe("/projects/a%2Fb");
    expect(resourcePath(projects, "list")).toBe("/projects");
    expect(resourcePath(budgetRequests, "list")).toBeNull();
  });
});

describe("documentTitle", () => {
  it.each([
    ["/projects", "Projects · Tamiro"],
    ["/projects/5", "Projects #5 · Tamiro"],
    ["/budget-requests/3", "Budget requests #3 · Tamiro"],
    ["/login", "Login · Tamiro"],
    ["/register/invite/abc", "Register · Tamiro"],
    ["/account/settings", "Account · Tamiro"],
    ["/organization/settings", "Organization · Tamiro"],
    ["/no/such/page", "Tamiro"],
  ])("%s is titled %j", (path, title) => {
    expect(documentTitle(ResourceTable, path)).toBe(title);
  });
});
