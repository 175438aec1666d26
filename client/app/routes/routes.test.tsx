import { act, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceBaseUrl } from "@/core/settings";
import { AppRoot } from "@/app/AppRoot";
import { SignInStore } from "@/core/sign-in-store";
import { OPENED_AT_STATE } from "@/core/startup/opened-at";
import { fakeService } from "@/core/testing/fake-service";

const ORGS = [
  { id: "41", name: "First" },
  { id: "42", name: "Second" },
];

function start(address: string, signedIn: boolean, organizations = ORGS) {
  if (signedIn) localStorage.setItem("token", "good");
  const service = fakeService({ validToken: "good", organizations });
  window.history.replaceState(null, "", address);
  render(<AppRoot />);
  return service;
}

const address = () => window.location.pathname + window.location.search;
const frameShown = () => screen.queryByTestId("sidebar-toggle") !== null;

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.unstubAllGlobals();
  window.history.replaceState(null, "", "/");
});

describe("routes and guards", () => {
  it.each([
    // address, signed in, organizations, final address, frame shown, a heading that shows
    ["/", false, ORGS, "/login", false, "Login"],
    ["/projects/5?x=1", false, ORGS, "/login?to=%2Fprojects%2F5%3Fx%3D1", false, "Login"],
    ["/projects/5", false, ORGS, "/login?to=%2Fprojects%2F5", false, "Login"],
    ["/onboarding", false, [], "/login?to=%2Fonboarding", false, "Login"],
    ["/register", false, ORGS, "/register", false, "Create administrator account"],
    ["/forgotten-password", false, ORGS, "/forgotten-password", false, "Forgotten password"],
    ["/change-password/abc", false, ORGS, "/change-password/abc", false, "Change password"],
    ["/", true, ORGS, "/projects", true, "Projects"],
    ["/projects", true, ORGS, "/projects", true, "Projects"],
    ["/projects/7", true, ORGS, "/projects/7?current=1&pageSize=10", true, "Project 7"],
    ["/budget-requests/9", true, ORGS, "/budget-requests/9", true, "Budget request 9"],
    ["/account/settings", true, ORGS, "/account/settings", true, "Account"],
    ["/organization/settings", true, ORGS, "/organization/settings", true, "Organization"],
    ["/login", true, ORGS, "/projects", true, "Projects"],
    ["/register", true, ORGS, "/projects", true, "Projects"],
    ["/register/invite/xyz", true, ORGS, "/projects", true, "Projects"],
    ["/onboarding", true, ORGS, "/projects", true, "Projects"],
    ["/projects/3", true, [], "/onboarding", false, "Onboarding"],
    ["/", true, [], "/onboarding", false, "Onboarding"],
    ["/no/such/page", true, [], "/onboarding", false, "Onboarding"],
    ["/no/such/page", true, ORGS, "/no/such/page", true, "Sorry, the page you visited does not exist."],
  ] as const)(
    "%s, signed in %s, %j organizations: ends on %s (frame %s)",
    async (from, signedIn, orgs, to, frame, heading) => {
      start(from, signedIn, [...orgs]);
      await screen.findByRole("heading", { name: heading }, { timeout: 3000 });
      await waitFor(() => expect(address()).toBe(to));
      expect(frameShown()).toBe(frame);
    },
  );

  it.each(["/budget-requests", "/account", "/organization"])(
    "%s shows the frame with an empty content area",
    async (path) => {
      start(path, true);
      await screen.findByTestId("sidebar-toggle");
      expect(address()).toBe(path);
      expect(screen.queryByRole("heading", { level: 1 })).toBeNull();
      expect(screen.queryByText("Sorry, the page you visited does not exist.")).toBeNull();
    },
  );

  it("goes Back Home from the not-found page, on to the projects", async () => {
    start("/no/such/page", true);
    (await screen.findByRole("button", { name: "Back Home" })).click();
    await screen.findByRole("heading", { name: "Projects" });
    expect(address()).toBe("/projects");
  });

  it("while signed in, ignores the token of a sign-in callback", async () => {
    start("/login-callback?token=intruder", true);
    await screen.findByRole("heading", { name: "Projects" });
    expect(address()).toBe("/projects");
    expect(localStorage.getItem("token")).toBe("good");
  });

  it("signed out, stores the token of a browser sign-in this window opened and goes on into the frame", async () => {
    SignInStore.markBrowserSignInStarted();
    start("/login-callback?token=good", false);
    await screen.findByRole("heading", { name: "Projects" }, { timeout: 3000 });
    expect(localStorage.getItem("token")).toBe("good");
  });

  it.each([
    // opened at, drawn at, where a refused token ends
    ["/", "/projects", "/login"],
    ["/projects", "/projects", "/login?to=%2Fprojects"],
  ])("a refused token opened at %s and drawn at %s ends on %s", async (opened, drawn, to) => {
    localStorage.setItem("token", "refused");
    fakeService({ validToken: "good", organizations: ORGS });
    window.history.replaceState(opened === drawn ? null : { [OPENED_AT_STATE]: opened }, "", drawn);
    render(<AppRoot />);
    await screen.findByRole("heading", { name: "Login" });
    await waitFor(() => expect(address()).toBe(to));
  });

  it("shows nothing while the sign-in check is outstanding", async () => {
    let answer: (value: Response) => void = () => {};
    vi.stubGlobal(
      "fetch",
      vi.fn(() => new Promise<Response>((resolve) => (answer = resolve))),
    );
    localStorage.setItem("token", "expired");
    window.history.replaceState(null, "", "/login");
    const { container } = render(<AppRoot />);
    await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(container.textContent).toBe("");
    answer(new Response("{}", { status: 401 }));
    await screen.findByRole("heading", { name: "Login" });
  });
});

describe("organization guard", () => {
  it("reads the first page of organizations and stores the first one as current", async () => {
    const { sent } = start("/projects", true);
    await screen.findByRole("heading", { name: "Projects" });
    expect(sent.map((request) => request.url)).toContain(`${ServiceBaseUrl}/tenants?pageIndex=1&pageSize=10`);
    expect(localStorage.getItem("tenantId")).toBe("41");
  });

  it("keeps an organization id that is already stored, even one not in the list", async () => {
    localStorage.setItem("tenantId", "99");
    start("/projects", true);
    await screen.findByRole("heading", { name: "Projects" });
    expect(localStorage.getItem("tenantId")).toBe("99");
  });

  it("stores the id before the pages below send their first request", async () => {
    const { sent } = start("/projects", true);
    await screen.findByRole("heading", { name: "Projects" });
    await waitFor(() => expect(sent.some((request) => request.url.endsWith("/members/me"))).toBe(true));
    const membership = sent.find((request) => request.url.endsWith("/members/me"))!;
    expect(membership.headers["x-tenant-id"]).toBe("41");
  });

  it("replaces the history entry when it sends a user without organizations to onboarding", async () => {
    const before = window.history.length;
    start("/projects/3", true, []);
    await screen.findByRole("heading", { name: "Onboarding" });
    expect(address()).toBe("/onboarding");
    expect(window.history.length).toBe(before);
  });
});
