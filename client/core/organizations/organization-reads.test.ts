import { describe, expect, it } from "vitest";
import { accessKeys } from "@/core/access/access-keys";
import { authKeys } from "@/core/auth/auth-keys";
import { dataKeys } from "@/core/data/query-keys";
import { isOrganizationRead } from "./use-change-organization";

describe("reads that belong to one organization", () => {
  it.each([
    ["a project list", dataKeys.list("projects", {}), true],
    ["a member", dataKeys.one("members", 7), true],
    ["a custom read", dataKeys.custom({ url: "x" }), true],
    ["a permission answer", accessKeys.can("tenant", "manage"), true],
    ["the caller's organizations", dataKeys.list("tenants", {}), false],
    ["the signed-in identity", authKeys.identity, false],
    ["the sign-in check", authKeys.check, false],
  ])("%s: %s", (_name, queryKey, expected) => {
    expect(isOrganizationRead({ queryKey })).toBe(expected);
  });
});
