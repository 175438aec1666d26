import { act, render, renderHook, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter, Route, Routes, useLocation, useNavigationType } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AuthResult } from "@/core/auth-types";
import { AuthProvider } from "@/core/auth-provider";
import { SignInStore } from "@/core/sign-in-store";
import { testFrame } from "@/core/testing/test-frame";
import { LoginCallbackPage } from "./LoginCallbackPage";
import { useForgotPassword } from "./use-forgot-password";
import { useIsAuthenticated } from "./use-is-authenticated";
import { useGetIdentity } from "./use-get-identity";
import { useLogin } from "./use-login";
import { useLogout } from "./use-logout";
import { useRegister } from "./use-register";
import { useUpdatePassword } from "./use-update-password";

let where: { path: string; type: string };
function LocationProbe() {
  const location = useLocation();
  where = { path: location.pathname + location.search, type: useNavigationType() };
  return null;
}

function setup(start = "/start", authOverrides: Partial<typeof AuthProvider> = {}) {
  const check = vi.fn(async () => ({ authenticated: true }));
  const frame = testFrame({ authProvider: { ...AuthProvider, check, ...authOverrides } });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <frame.wrapper>
      <MemoryRouter initialEntries={[start]}>
        <LocationProbe />
        {children}
      </MemoryRouter>
    </frame.wrapper>
  );
  return { frame, check, wrapper };
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 10)));

beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));
afterEach(() => vi.unstubAllGlobals());

type Hook = () => { mutateAsync: (params: never) => Promise<unknown> };
const actions: [string, keyof typeof AuthProvider, Hook, string, string, string][] = [
  ["sign in", "login", useLogin, "Login Error", "Invalid credentials", "REPLACE"],
  ["register", "register", useRegister, "Register Error", "Error while registering", "REPLACE"],
  ["sign out", "logout", useLogout, "Logout Error", "Something went wrong during logout", "PUSH"],
  [
    "forgot password",
    "forgotPassword",
    useForgotPassword,
    "Forgot Password Error",
    "Error while resetting password",
    "REPLACE",
  ],
  [
    "update password",
    "updatePassword",
    useUpdatePassword,
    "Update Password Error",
    "Error while updating password",
    "REPLACE",
  ],
];

describe.each(actions)(
  "the frame's %s action",
  (_, name, useAction, fallbackTitle, fallbackDescription, navigationType) => {
    async function runWith(result: AuthResult | Error) {
      const action = vi.fn(async () => {
        if (result instanceof Error) throw result;
        return result;
      });
      const { frame, wrapper } = setup("/start", { [name]: action });
      const { result: hook } = renderHook(() => useAction(), { wrapper });
      await act(() => hook.current.mutateAsync({} as never).catch(() => {}));
      return frame;
    }

    it("on success shows the success texts and goes to redirectTo", async () => {
      const frame = await runWith({
        success: true,
        redirectTo: "/next",
        successNotification: { message: "Done", description: "All done." },
      });
      expect(frame.shown()).toEqual([["Done", "All done."]]);
      expect(where).toEqual({ path: "/next", type: navigationType });
    });

    it("on failure shows the result's texts and stays", async () => {
      const frame = await runWith({ success: false, error: { name: "Failed", message: "Because." } });
      expect(frame.shown()).toEqual([["Failed", "Because."]]);
      expect(where.path).toBe("/start");
    });

    it("falls back to its own texts when the result has none or the action itself fails", async () => {
      expect((await runWith({ success: false })).shown()).toEqual([[fallbackTitle, fallbackDescription]]);
      expect((await runWith({ success: false, error: { message: "Failed to login." } })).shown()).toEqual([
        [fallbackTitle, "Failed to login."],
      ]);
      expect((await runWith(new Error("boom"))).shown()).toEqual([[fallbackTitle, fallbackDescription]]);
    });
  },
);

describe("sign-in answers", () => {
  it.each([
    ["sign in", useLogin, true],
    ["register", useRegister, true],
    // Signing out leaves the answers to the page it goes to (see the sign-out routes).
    ["sign out", useLogout, false],
    ["forgot password", useForgotPassword, false],
  ] as const)("are asked again after %s: %s", async (_, useAction, asksAgain) => {
    const { check, wrapper } = setup("/start", {
      login: async () => ({ success: false }),
      register: async () => ({ success: true }),
      logout: async () => ({ success: true }),
      forgotPassword: async () => ({ success: true }),
    });
    const { result } = renderHook(() => ({ check: useIsAuthenticated(), action: (useAction as Hook)() }), { wrapper });
    await settle();
    expect(check).toHaveBeenCalledTimes(1);
    await act(() => result.current.action.mutateAsync({} as never));
    await settle();
    expect(check).toHaveBeenCalledTimes(asksAgain ? 2 : 1);
  });

  it("are not asked again when the action itself fails", async () => {
    const { check, wrapper } = setup("/start", { logout: async () => Promise.reject(new Error("x")) });
    const { result } = renderHook(() => ({ check: useIsAuthenticated(), action: useLogout() }), { wrapper });
    await settle();
    await act(() => result.current.action.mutateAsync().catch(() => {}));
    await settle();
    expect(check).toHaveBeenCalledTimes(1);
  });

  it("are asked again whenever a consumer mounts and never retried", async () => {
    const getIdentity = vi.fn(async () => Promise.reject(new Error("down")));
    const { check, wrapper } = setup("/start", { getIdentity });
    const first = renderHook(() => [useIsAuthenticated(), useGetIdentity()] as const, { wrapper });
    await settle();
    // a retried read would still be fetching, waiting for its next try
    expect([first.result.current[1].status, first.result.current[1].fetchStatus]).toEqual(["error", "idle"]);
    first.unmount();
    renderHook(() => useIsAuthenticated(), { wrapper });
    await settle();
    expect(check).toHaveBeenCalledTimes(2);
    expect(getIdentity).toHaveBeenCalledTimes(1);
  });
});

describe("the sign-in action's to parameter", () => {
  it.each([
    ["/login?to=%2Fprojects%2F5%3Fx%3D1", "/projects/5?x=1"],
    ["/login", "/"],
    ["/login?to=%2F%2Fevil.example%2Fx", "/"],
    ["/login?to=https%3A%2F%2Fevil.example", "/"],
  ])("from %s goes to %s", async (start, target) => {
    const { wrapper } = setup(start, { login: async () => ({ success: true, redirectTo: "/" }) });
    const { result } = renderHook(() => useLogin(), { wrapper });
    await act(() => result.current.mutateAsync({ providerName: "google" }));
    expect(where).toEqual({ path: target, type: "REPLACE" });
  });
});

describe("LoginCallbackPage", () => {
  function open(path: string) {
    const { wrapper: Wrapper, frame } = setup(path);
    render(
      <Wrapper>
        <Routes>
          <Route path="/login-callback" element={<LoginCallbackPage />} />
          <Route path="/" element={<p>home</p>} />
          <Route path="/login" element={<p>sign-in screen</p>} />
        </Routes>
      </Wrapper>,
    );
    return frame;
  }

  it.each([
    ["/login-callback?token=abc.def", "abc.def"],
    ["/login-callback?token", ""],
    ["/login-callback?token=a%20b&x=1", "a b"],
  ])("after a browser sign-in from this window, at %s stores %j and goes to / as a new entry", async (path, stored) => {
    SignInStore.markBrowserSignInStarted();
    open(path);
    await screen.findByText("home");
    expect(localStorage.getItem("token")).toBe(stored);
    expect(where).toEqual({ path: "/", type: "PUSH" });
    expect(localStorage.getItem("google-sign-in-started")).toBeNull();
  });

  const minutes = (count: number) => Date.now() - count * 60_000;
  it.each([
    ["no browser sign-in was started here", null],
    ["the sign-in was started 11 minutes ago", minutes(11)],
    ["the mark lies in the future", minutes(-5)],
    ["the mark is not a time", "soon"],
  ])("refuses a token when %s: stores nothing, says so and goes to /login", async (_, mark) => {
    if (mark !== null) localStorage.setItem("google-sign-in-started", String(mark));
    const frame = open("/login-callback?token=forged");
    await screen.findByText("sign-in screen");
    expect(localStorage.getItem("token")).toBeNull();
    expect(frame.open).toHaveBeenCalledWith(
      expect.objectContaining({ type: "error", message: "Sign-in link refused" }),
    );
  });

  it("uses a mark once: a second link with a token is refused", async () => {
    SignInStore.markBrowserSignInStarted();
    expect(SignInStore.takeBrowserSignInMark()).toBe(true);
    open("/login-callback?token=second");
    await screen.findByText("sign-in screen");
    expect(localStorage.getItem("token")).toBeNull();
  });

  it("keeps a token already stored when the address brings none", async () => {
    localStorage.setItem("token", "kept");
    open("/login-callback");
    await screen.findByText("home");
    expect(localStorage.getItem("token")).toBe("kept");
  });
});

describe("a change of token", () => {
  it("drops the previous user's identity, records and permissions before anything renders again", () => {
    const { frame, wrapper } = setup();
    render(<p>mounted</p>, { wrapper });
    const cache = frame.queryClient;
    cache.setQueryData(["auth", "identity"], { firstName: "Previous" });
    cache.setQueryData(["data", "tenant", "list", {}], { data: [{ id: 1 }] });
    cache.setQueryData(["access", "tenant", "edit", {}], { can: true });
    cache.setQueryData(["auth", "check"], { authenticated: false });
    SignInStore.setToken("someone-else");
    expect(cache.getQueryData(["auth", "identity"])).toBeUndefined();
    expect(cache.getQueryData(["data", "tenant", "list", {}])).toBeUndefined();
    expect(cache.getQueryData(["access", "tenant", "edit", {}])).toBeUndefined();
    expect(cache.getQueryState(["auth", "check"])?.isInvalidated).toBe(true);
  });
});
