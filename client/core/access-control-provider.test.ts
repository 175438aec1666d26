import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AccessControlProvider } from "./access-control-provider";
import { RoleTable } from "./role-table";
import { ServiceBaseUrl } from "./settings";
import { fakeFetch, type FakeAnswer } from "./testing/fake-fetch";

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.unstubAllGlobals());

describe("can", () => {
  it.each<[string, FakeAnswer, string, string, boolean]>([
    [
      "an owner with no permissions",
      { status: 200, body: { isOwner: true, permissions: [] } },
      "tenant",
      "delete",
      true,
    ],
    ["an owner without a permissions field", { status: 200, body: { isOwner: true } }, "project", "create", true],
    [
      "a granted key",
      { status: 200, body: { isOwner: false, permissions: ["project:create"] } },
      "project",
      "create",
      true,
    ],
    [
      "a key not granted",
      { status: 200, body: { isOwner: false, permissions: ["project:create"] } },
      "budget-request",
      "approve",
      false,
    ],
    [
      "a key differing in case",
      { status: 200, body: { isOwner: false, permissions: ["Project:Create"] } },
      "project",
      "create",
      false,
    ],
    ["a body without permissions", { status: 200, body: { isOwner: false } }, "project", "create", false],
    ["a refused question", { status: 403, body: { message: "Not a member" } }, "project", "create", false],
    ["no answer", "no answer", "project", "create", false],
    ["a text body", { status: 200, text: "ok" }, "project", "create", false],
  ])("%s", async (_, answer, resource, action, allowed) => {
    fakeFetch(answer);
    expect(await AccessControlProvider.can({ resource, action, params: { id: 3 } })).toEqual({ can: allowed });
  });

  it("asks GET /members/me with the token and the organization id when one is stored", async () => {
    const { sent } = fakeFetch({ status: 200, body: { isOwner: false, permissions: [] } });
    await AccessControlProvider.can({ resource: "project", action: "create" });
    localStorage.setItem("token", "t");
    localStorage.setItem("tenantId", "9");
    await AccessControlProvider.can({ resource: "project", action: "create" });
    expect(sent.map((r) => [r.method, r.url, r.headers.authorization, r.headers["x-tenant-id"]])).toEqual([
      ["GET", `${ServiceBaseUrl}/members/me`, "Bearer null", undefined],
      ["GET", `${ServiceBaseUrl}/members/me`, "Bearer t", "9"],
    ]);
  });
});

describe("RoleTable", () => {
  it("lists member, project manager and administrator in that order", () => {
    expect(RoleTable.map((r) => [r.key, r.name])).toEqual([
      ["member", "Member"],
      ["projectmanager", "Project Manager"],
      ["administrator", "Administrator"],
    ]);
  });
});
