import { afterEach, describe, expect, it, vi } from "vitest";
import { DataProvider } from "./data-provider";
import type { Filter, GetListParams } from "./data-provider-types";
import { encodeParameters, UnsupportedFilterError } from "./list-query";
import { ServiceBaseUrl } from "./settings";
import { fakeFetch } from "./testing/fake-fetch";

afterEach(() => vi.unstubAllGlobals());

const base = ServiceBaseUrl;

async function listUrl(params: Omit<GetListParams, "resource">, resource = "budget-requests"): Promise<string> {
  const { sent } = fakeFetch({ status: 200, body: { data: [], totalRecords: 0 } });
  await DataProvider.getList({ resource, ...params });
  return sent[0]!.url.slice(`${base}/${resource}`.length);
}

describe("list query", () => {
  it.each<[string, Omit<GetListParams, "resource">, string]>([
    ["defaults", {}, "?pageIndex=1&pageSize=10"],
    [
      "the project's requests, page 2, by title descending",
      {
        pagination: { current: 2, pageSize: 10 },
        sorters: [{ field: "title", order: "desc" }],
        filters: [{ field: "ProjectId", operator: "eq", value: 7 }],
      },
      "?ProjectId=7&_order=desc&_sort=title&pageIndex=2&pageSize=10",
    ],
    [
      "two sorters",
      {
        pagination: { mode: "off" },
        sorters: [
          { field: "title", order: "desc" },
          { field: "id", order: "asc" },
        ],
      },
      "?_order=desc%2Casc&_sort=title%2Cid",
    ],
    [
      "eq",
      { pagination: { mode: "off" }, filters: [{ field: "status", operator: "eq", value: "pending" }] },
      "?status=pending",
    ],
    [
      "contains",
      { pagination: { mode: "off" }, filters: [{ field: "status", operator: "contains", value: "pending" }] },
      "?status_like=pending",
    ],
    [
      "ne, gte, lte and operators without a suffix",
      {
        pagination: { mode: "off" },
        filters: [
          { field: "a", operator: "ne", value: 1 },
          { field: "b", operator: "gte", value: 2 },
          { field: "c", operator: "lte", value: 3 },
          { field: "d", operator: "lt", value: 4 },
          { field: "e", operator: "startswith", value: 5 },
        ],
      },
      "?a_ne=1&b_gte=2&c_lte=3&d=4&e=5",
    ],
    [
      "q whatever the operator",
      { pagination: { mode: "off" }, filters: [{ field: "q", operator: "contains", value: "budget" }] },
      "?q=budget",
    ],
    [
      "in as repeated names",
      { pagination: { mode: "off" }, filters: [{ field: "id", operator: "in", value: [1, 2] }] },
      "?id=1&id=2",
    ],
    ["no parameters: no question mark", { pagination: { mode: "client" } }, ""],
    [
      "mode client sends no paging",
      {
        pagination: { mode: "client", current: 3, pageSize: 5 },
        filters: [{ field: "x", operator: "eq", value: true }],
      },
      "?x=true",
    ],
    [
      "a later filter replaces the paging parameter",
      { pagination: { current: 2, pageSize: 10 }, filters: [{ field: "pageIndex", operator: "eq", value: 5 }] },
      "?pageIndex=5&pageSize=10",
    ],
    [
      "a filter without a field is skipped",
      {
        pagination: { mode: "off" },
        filters: [
          { field: "", operator: "eq", value: 1 },
          { field: "b", operator: "eq", value: 2 },
        ],
      },
      "?b=2",
    ],
    [
      "names by character code: upper case, then _, then lower case",
      {
        pagination: { mode: "off" },
        sorters: [{ field: "name", order: "asc" }],
        filters: [
          { field: "zeta", operator: "eq", value: 1 },
          { field: "Alpha", operator: "eq", value: 2 },
        ],
      },
      "?Alpha=2&_order=asc&_sort=name&zeta=1",
    ],
  ])("%s", async (_, params, expected) => {
    expect(await listUrl(params)).toBe(expected);
  });

  it.each(["or", "and"] as const)(
    'fails at once on the conditional operator "%s", sending nothing',
    async (operator) => {
      const { sent } = fakeFetch();
      const filters: Filter[] = [{ operator, value: [{ field: "a", operator: "eq", value: 1 }] }];
      await expect(DataProvider.getList({ resource: "projects", filters })).rejects.toBeInstanceOf(
        UnsupportedFilterError,
      );
      await expect(DataProvider.custom({ url: `${base}/x`, method: "get", filters })).rejects.toThrow(/not supported/);
      expect(sent).toEqual([]);
    },
  );
});

describe("parameter encoding", () => {
  it.each<[string, Record<string, unknown>, string]>([
    ["null as the name alone, undefined as nothing", { a: null, b: undefined, c: 0 }, "a&c=0"],
    ["list elements: null alone, undefined nothing", { k: ["x", null, undefined, "y"] }, "k=x&k&k=y"],
    ["booleans and numbers", { t: true, f: false, n: -1.5 }, "f=false&n=-1.5&t=true"],
    [
      "!'()* and upper-case hex",
      { "a b": "it's (fun)*!", u: "ü/é&=" },
      "a%20b=it%27s%20%28fun%29%2A%21&u=%C3%BC%2F%C3%A9%26%3D",
    ],
    ["a comma inside a value", { v: "1,2" }, "v=1%2C2"],
    ["empty set", {}, ""],
  ])("%s", (_, params, expected) => {
    expect(encodeParameters(params)).toBe(expected);
  });
});

describe("operations", () => {
  it("reads a list's total from totalRecords, or counts the records when it is absent or 0", async () => {
    const three = [{ id: 1 }, { id: 2 }, { id: 3 }];
    for (const [body, total] of [
      [{ data: three }, 3],
      [{ data: three, totalRecords: 0 }, 3],
      [{ data: three, totalRecords: 42 }, 42],
    ] as const) {
      fakeFetch({ status: 200, body, headers: { "x-total-count": "99" } });
      expect(await DataProvider.getList({ resource: "projects" })).toEqual({ data: three, total });
    }
  });

  it("sends each operation with its method, path, body and the bearer token", async () => {
    localStorage.setItem("token", "tok");
    localStorage.setItem("tenantId", "5");
    const { sent } = fakeFetch({ status: 200, body: { ok: true } });
    expect(await DataProvider.getOne({ resource: "projects", id: "a/b c" })).toEqual({ data: { ok: true } });
    await DataProvider.getMany({ resource: "projects", ids: [3, 1] });
    await DataProvider.create({ resource: "projects", variables: { name: "P" } });
    await DataProvider.update({ resource: "projects", id: 4, variables: { name: "Q" } });
    await DataProvider.deleteOne({ resource: "projects", id: 4 });
    await DataProvider.deleteOne({ resource: "invites", id: 4, variables: { reason: "x" } });
    await DataProvider.deleteMany({ resource: "projects", ids: [1, 2] });
    expect(sent.map((r) => [r.method, r.url.slice(base.length), r.body])).toEqual([
      ["GET", "/projects/a%2Fb%20c", undefined],
      ["GET", "/projects?id=3&id=1", undefined],
      ["POST", "/projects", { name: "P" }],
      ["PUT", "/projects/4", { name: "Q" }],
      ["DELETE", "/projects/4", undefined],
      ["DELETE", "/invites/4", { reason: "x" }],
      ["DELETE", "/projects", { ids: [1, 2] }],
    ]);
    for (const request of sent) {
      expect(request.headers.authorization).toBe("Bearer tok");
      expect(request.headers["x-tenant-id"]).toBe("5");
    }
  });

  it("sends Bearer null while no token is stored", async () => {
    const { sent } = fakeFetch({ status: 200, body: {} });
    await DataProvider.getOne({ resource: "projects", id: 1 });
    expect(sent[0]!.headers.authorization).toBe("Bearer null");
    expect(sent[0]!.headers["x-tenant-id"]).toBeUndefined();
  });

  it.each<[string, Parameters<typeof DataProvider.custom>[0], [string, string, unknown]]>([
    [
      "a bare ? without sorters, filters or query",
      { url: `${base}/stats`, method: "get" },
      ["GET", "/stats?", undefined],
    ],
    [
      "sorters, an empty filter list and a query",
      {
        url: `${base}/stats`,
        method: "get",
        sorters: [{ field: "a", order: "asc" }],
        filters: [],
        query: { x: "1 2" },
      },
      ["GET", "/stats?&_order=asc&_sort=a&&x=1%202", undefined],
    ],
    [
      "filters mapped as for lists",
      { url: `${base}/stats`, method: "head", filters: [{ field: "n", operator: "contains", value: "v" }] },
      ["GET", "/stats?&n_like=v", undefined],
    ],
    [
      "a write to the plain url with the payload",
      { url: `${base}/budget-requests/9/approve`, method: "put", payload: {}, query: { ignored: 1 } },
      ["PUT", "/budget-requests/9/approve", {}],
    ],
    ["post", { url: `${base}/a`, method: "post", payload: { b: 1 } }, ["POST", "/a", { b: 1 }]],
    ["patch", { url: `${base}/a`, method: "patch", payload: { b: 1 } }, ["PATCH", "/a", { b: 1 }]],
    [
      "delete with the payload as body",
      { url: `${base}/a`, method: "delete", payload: { b: 1 } },
      ["DELETE", "/a", { b: 1 }],
    ],
  ])("custom: %s", async (_, params, [method, path, body]) => {
    const { sent } = fakeFetch({ status: 200, body: { done: true } });
    expect(await DataProvider.custom({ ...params, headers: { "X-Extra": "e" } })).toEqual({ data: { done: true } });
    expect([sent[0]!.method, sent[0]!.url.slice(base.length), sent[0]!.body]).toEqual([method, path, body]);
    expect(sent[0]!.headers).toMatchObject({ "x-extra": "e", authorization: "Bearer null" });
  });

  it("names the service's base address", () => {
    expect(DataProvider.getApiUrl()).toBe(base);
  });
});
