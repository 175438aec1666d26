import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AuthProvider, SERVICE_UNREACHABLE } from "./auth-provider";
import type { AuthResult } from "./auth-types";
import { ServiceBaseUrl } from "./settings";
import { fakeFetch, type FakeAnswer } from "./testing/fake-fetch";

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.unstubAllGlobals();
  delete window.__TAMIRO_HOST__;
});

const problem = (status: number, body: object): FakeAnswer => ({ status, body });
const validation = problem(400, { title: "Validation", detail: "d", errors: ["Password too short", "E-mail taken"] });
const validationText = "Validation failed for the following reason(s): \n\nPassword too short\nE-mail taken";

describe("login", () => {
  it("posts the credentials, sends an empty one-time password as null and stores the token", async () => {
    const { sent } = fakeFetch({ status: 200, body: { accessToken: "abc" } });
    const result = await AuthProvider.login({
      email: "a@b.c",
      password: "pw",
      oneTimePassword: "",
      cfTurnstileToken: "cf",
    });
    expect(result).toEqual({ success: true, redirectTo: "/" });
    expect(localStorage.getItem("token")).toBe("abc");
    expect(sent[0]).toMatchObject({
      method: "POST",
      url: `${ServiceBaseUrl}/account/login`,
      body: { email: "a@b.c", password: "pw", oneTimePassword: null, cfTurnstileToken: "cf" },
    });
    expect(sent[0]!.headers.authorization).toBeUndefined();
  });

  it("sends a typed one-time password as typed", async () => {
    const { sent } = fakeFetch({ status: 200, body: { accessToken: "abc" } });
    await AuthProvider.login({ email: "a@b.c", password: "pw", oneTimePassword: "012345" });
    expect((sent[0]!.body as { oneTimePassword: unknown }).oneTimePassword).toBe("012345");
  });

  it.each<[string, FakeAnswer, AuthResult]>([
    [
      "a missing one-time password",
      problem(401, { title: "User.MissingOneTimePassword", detail: "Code needed" }),
      { success: false, missingRequiredTwoFactorAuthentication: true },
    ],
    [
      "another 401 problem",
      problem(401, { title: "User.InvalidCredentials", detail: "Wrong e-mail or password" }),
      { success: false, error: { name: "Wrong e-mail or password", message: "Failed to login." } },
    ],
    [
      "the two-factor title with another status",
      problem(400, { title: "User.MissingOneTimePassword", detail: "x" }),
      { success: false, error: { name: "x", message: "Failed to login." } },
    ],
    ["a validation list", validation, { success: false, error: { name: "d", message: "Failed to login." } }],
    ["no answer", "no answer", { success: false, error: { name: SERVICE_UNREACHABLE, message: "Failed to login." } }],
    [
      "an answer without a token",
      { status: 200, body: {} },
      { success: false, error: { name: undefined, message: "Failed to login." } },
    ],
  ])("reports %s", async (_, answer, expected) => {
    fakeFetch(answer);
    expect(await AuthProvider.login({ email: "a@b.c", password: "pw" })).toEqual(expected);
    expect(localStorage.getItem("token")).toBeNull();
  });

  it("opens Google's address through the host and stores no token", async () => {
    const invoke = vi.fn().mockResolvedValue(null);
    window.__TAMIRO_HOST__ = { invoke, transformCallback: vi.fn() };
    const { sent } = fakeFetch({ status: 200, body: { redirectUrl: "https://accounts.example/auth?x=1" } });
    expect(await AuthProvider.login({ providerName: "google" })).toEqual({ success: true, redirectTo: "/" });
    expect(sent[0]).toMatchObject({ method: "GET", url: `${ServiceBaseUrl}/account/login/google` });
    expect(invoke).toHaveBeenCalledWith("plugin:shell|open", { path: "https://accounts.example/auth?x=1" }, undefined);
    expect(localStorage.getItem("token")).toBeNull();
  });

  it("fails the Google sign-in when the host refuses the address or is missing", async () => {
    fakeFetch({ status: 200, body: { redirectUrl: "file:///etc/passwd" } });
    window.__TAMIRO_HOST__ = { invoke: vi.fn().mockRejectedValue("not allowed"), transformCallback: vi.fn() };
    expect(await AuthProvider.login({ providerName: "google" })).toEqual({
      success: false,
      error: { name: undefined, message: "Failed to login." },
    });
    delete window.__TAMIRO_HOST__;
    expect((await AuthProvider.login({ providerName: "google" })).success).toBe(false);
  });
});

describe("register and update password", () => {
  const registration = {
    email: "a@b.c",
    password: "pw",
    firstName: "Ada",
    lastName: "L",
    acceptedTermsOfService: true,
    cfTurnstileToken: "cf",
  };

  it("posts to /account/register, or to the invitation with its code as one segment", async () => {
    const { sent } = fakeFetch({ status: 200, body: {} });
    expect(await AuthProvider.register(registration)).toEqual({
      success: true,
      redirectTo: "/login",
      successNotification: { message: "Registration Successful", description: "You have successfully registered." },
    });
    await AuthProvider.register({ ...registration, inviteCode: "c/d?e" });
    expect(sent.map((r) => r.url.slice(ServiceBaseUrl.length))).toEqual([
      "/account/register",
      "/account/register/invite/c%2Fd%3Fe",
    ]);
    expect(sent[1]!.body).toEqual(registration);
  });

  it("posts the new password to the reset code's address", async () => {
    const { sent } = fakeFetch({ status: 204 });
    expect(await AuthProvider.updatePassword({ email: "a@b.c", password: "new", passwordResetCode: "r 1" })).toEqual({
      success: true,
      redirectTo: "/login",
      successNotification: {
        message: "Successfully changed password",
        description: "You have successfully updated your password.",
      },
    });
    expect(sent[0]).toMatchObject({
      url: `${ServiceBaseUrl}/account/forgotten-password/r%201`,
      body: { email: "a@b.c", password: "new" },
    });
  });

  it.each<[string, FakeAnswer, string]>([
    ["an errors list", validation, validationText],
    ["a problem record", problem(409, { title: "User.Exists", detail: "The e-mail is taken" }), "The e-mail is taken"],
    [
      "a problem record without detail",
      problem(409, { title: "User.Exists" }),
      "Something went wrong, please try again.",
    ],
    ["a body with only a message", problem(500, { message: "boom" }), "Something went wrong, please try again."],
    ["no answer", "no answer", SERVICE_UNREACHABLE],
  ])("composes the failure text from %s", async (_, answer, message) => {
    fakeFetch(answer);
    expect(await AuthProvider.register(registration)).toEqual({
      success: false,
      error: { name: "Failed to register", message },
    });
    expect(await AuthProvider.updatePassword({ email: "a", password: "b", passwordResetCode: "c" })).toEqual({
      success: false,
      error: { name: "Failed to change password", message },
    });
  });
});

describe("forgot password", () => {
  it("posts the address and reports success or one fixed failure", async () => {
    const { sent } = fakeFetch({ status: 200, body: {} });
    expect(await AuthProvider.forgotPassword({ email: "a@b.c", cfTurnstileToken: "cf" })).toEqual({
      success: true,
      redirectTo: "/login",
      successNotification: {
        message: "Successfully requested password reset",
        description: "Please navigate to your email inbox to complete the password reset process.",
      },
    });
    expect(sent[0]).toMatchObject({
      url: `${ServiceBaseUrl}/account/forgotten-password`,
      body: { email: "a@b.c", cfTurnstileToken: "cf" },
    });
    for (const [answer, message] of [
      [validation, "Something went wrong, please try again."],
      ["no answer", SERVICE_UNREACHABLE],
    ] as const) {
      fakeFetch(answer);
      expect(await AuthProvider.forgotPassword({ email: "a@b.c" })).toEqual({
        success: false,
        error: { name: "Failed to request password reset email.", message },
      });
    }
  });
});

describe("logout", () => {
  it("forgets token and organization but keeps the theme", async () => {
    localStorage.setItem("token", "t");
    localStorage.setItem("tenantId", "1");
    localStorage.setItem("app-theme", "dark");
    const { sent } = fakeFetch();
    expect(await AuthProvider.logout()).toEqual({ success: true, redirectTo: "/login" });
    expect([
      localStorage.getItem("token"),
      localStorage.getItem("tenantId"),
      localStorage.getItem("app-theme"),
    ]).toEqual([null, null, "dark"]);
    expect(sent).toEqual([]);
  });

  it("reports failure when the storage refuses", async () => {
    vi.spyOn(Storage.prototype, "removeItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect(await AuthProvider.logout()).toEqual({ success: false });
  });
});

describe("check, identity and onError", () => {
  it("asks /account/info with the token; any success is signed in, any refusal is not", async () => {
    localStorage.setItem("token", "t");
    const { sent } = fakeFetch({ status: 204 });
    expect(await AuthProvider.check()).toEqual({ authenticated: true });
    expect(sent[0]).toMatchObject({
      method: "GET",
      url: `${ServiceBaseUrl}/account/info`,
      headers: { authorization: "Bearer t" },
    });
    fakeFetch(problem(401, {}));
    expect(await AuthProvider.check()).toEqual({ authenticated: false, redirectTo: "/login" });
    // No answer says nothing about the token: the check fails and is asked again later.
    fakeFetch("no answer");
    await expect(AuthProvider.check()).rejects.toMatchObject({ isHttpError: true, code: "ERR_NETWORK" });
    localStorage.removeItem("token");
    const withoutToken = fakeFetch({ status: 204 });
    expect(await AuthProvider.check()).toEqual({ authenticated: false, redirectTo: "/login" });
    expect(withoutToken.sent).toEqual([]);
  });

  it("yields the identity, or null after logging the failure, and asks nothing signed out", async () => {
    const identity = { firstName: "Ada", lastName: "L", email: "a@b.c", twoFactorEnabled: false };
    localStorage.removeItem("token");
    const withoutToken = fakeFetch({ status: 200, body: identity });
    expect(await AuthProvider.getIdentity()).toBeNull();
    expect(withoutToken.sent).toEqual([]);

    localStorage.setItem("token", "t");
    fakeFetch({ status: 200, body: identity });
    expect(await AuthProvider.getIdentity()).toEqual(identity);
    fakeFetch("no answer");
    expect(await AuthProvider.getIdentity()).toBeNull();
    expect(console.error).toHaveBeenCalled();
  });

  it("only logs a failed data operation", async () => {
    const error = { isHttpError: true, statusCode: 401 };
    expect(await AuthProvider.onError(error)).toEqual({ error });
    expect(console.error).toHaveBeenCalledWith(expect.any(String), error);
  });
});
