import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiClient, TenantClient } from "./api-client";
import { isHttpError, type HttpError } from "./http-error";
import { fakeFetch } from "./testing/fake-fetch";

afterEach(() => vi.unstubAllGlobals());

async function failure(promise: Promise<unknown>): Promise<HttpError> {
  const error = await promise.then(
    () => undefined,
    (e: unknown) => e,
  );
  if (!isHttpError(error)) throw new Error(`expected an HttpError, got ${String(error)}`);
  return error;
}

describe("request headers", () => {
  it("sends Accept always, a JSON body with its content type, and no cookies", async () => {
    const { sent } = fakeFetch();
    await ApiClient.post("http://svc/things", { a: 1 }, { headers: { Authorization: "Bearer t" } });
    await ApiClient.get("http://svc/things");
    expect(sent[0]).toMatchObject({
      method: "POST",
      body: { a: 1 },
      credentials: "omit",
      headers: {
        accept: "application/json, text/plain, */*",
        "content-type": "application/json",
        authorization: "Bearer t",
      },
    });
    expect(sent[1]!.headers).toEqual({ accept: "application/json, text/plain, */*" });
  });

  it("sends a DELETE body given as data", async () => {
    const { sent } = fakeFetch();
    await ApiClient.delete("http://svc/things", { data: { ids: [1, 2] } });
    expect(sent[0]).toMatchObject({ method: "DELETE", body: { ids: [1, 2] } });
    expect(sent[0]!.headers["content-type"]).toBe("application/json");
  });

  it("adds X-TENANT-ID from the store at call time on the TenantClient only, replacing the caller's", async () => {
    const { sent } = fakeFetch();
    await TenantClient.get("http://svc/a");
    localStorage.setItem("tenantId", "42");
    await TenantClient.get("http://svc/b", { headers: { "X-TENANT-ID": "7" } });
    await ApiClient.get("http://svc/c");
    localStorage.setItem("tenantId", "");
    await TenantClient.get("http://svc/d");
    localStorage.removeItem("tenantId");
    await TenantClient.get("http://svc/e");
    expect(sent.map((r) => r.headers["x-tenant-id"])).toEqual([undefined, "42", undefined, undefined, undefined]);
  });
});

describe("answers", () => {
  it.each([
    ["a JSON body", { status: 200, text: '{"id":3}' }, { id: 3 }],
    [
      "a JSON body with a text content type",
      { status: 201, text: "[1,2]", headers: { "content-type": "text/plain" } },
      [1, 2],
    ],
    ["a text body", { status: 200, text: "hello" }, "hello"],
    ["an empty body", { status: 204 }, ""],
  ])("yields %s as data", async (_, answer, data) => {
    fakeFetch(answer);
    const response = await ApiClient.get("http://svc/x");
    expect(response.data).toEqual(data);
    expect(response.status).toBe(answer.status);
  });

  it("hands on the response headers", async () => {
    fakeFetch({ status: 200, body: {}, headers: { "x-thing": "1" } });
    expect((await ApiClient.get("http://svc/x")).headers["x-thing"]).toBe("1");
  });
});

describe("HttpError", () => {
  it("carries the body's message and the status when the body has one", async () => {
    fakeFetch({ status: 404, body: { message: "Project not found" } });
    const error = await failure(TenantClient.get("http://svc/projects/9"));
    expect(error).toMatchObject({ message: "Project not found", statusCode: 404, response: { status: 404 } });
    expect(error.response!.data).toEqual({ message: "Project not found" });
  });

  it("has no message for a problem record, but the status and the parsed response", async () => {
    const problem = { title: "User.InvalidCredentials", detail: "Wrong e-mail or password" };
    fakeFetch({ status: 401, body: problem });
    const error = await failure(ApiClient.post("http://svc/account/login", {}));
    expect(error.message).toBeUndefined();
    expect(error.statusCode).toBe(401);
    expect(error.response!.data).toEqual(problem);
  });

  it("has no message when the body is text or its message is not text", async () => {
    fakeFetch({ status: 500, text: "boom" });
    expect((await failure(ApiClient.get("http://svc/x"))).message).toBeUndefined();
    fakeFetch({ status: 400, body: { message: { nested: true } } });
    expect((await failure(ApiClient.get("http://svc/x"))).message).toBeUndefined();
  });

  it("has none of message, statusCode and response when no answer came", async () => {
    fakeFetch("no answer");
    const error = await failure(ApiClient.get("http://svc/x"));
    expect(error.message).toBeUndefined();
    expect(error.statusCode).toBeUndefined();
    expect(error.response).toBeUndefined();
    expect(error.code).toBe("ERR_NETWORK");
  });

  it("treats every status outside 200 to 299 as a failure", async () => {
    for (const status of [300, 302, 400, 503]) {
      fakeFetch({ status, body: {} });
      expect((await failure(ApiClient.get("http://svc/x"))).statusCode).toBe(status);
    }
  });
});
