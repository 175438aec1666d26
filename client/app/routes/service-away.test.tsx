import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { AppRoot } from "@/app/AppRoot";
import { fakeService, type FakeServiceState } from "@/core/testing/fake-service";

const UNREACHABLE = "Can't reach the Tamiro service. Retrying…";

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
});

function startSignedIn(state: FakeServiceState) {
  localStorage.setItem("token", "good");
  localStorage.setItem("tenantId", "41");
  const service = fakeService(state);
  window.history.replaceState(null, "", "/projects");
  render(<AppRoot />);
  return service;
}

describe("a signed-in start with the service away", () => {
  it.each([
    ["answers the token", "good", /You don't have any projects/],
    ["refuses the token", "another", "Enter your credentials below to login to your account."],
  ] as const)(
    "shows the signed-in frame and the banner, keeps the token, and when the service %s goes on",
    async (_, validToken, next) => {
      const state: FakeServiceState = { validToken, organizations: [{ id: "41", name: "First" }], reachable: false };
      startSignedIn(state);
      await screen.findByText(UNREACHABLE, { selector: "span" }, { timeout: 3000 });
      // The frame is loaded on demand.
      await waitFor(() => expect(document.querySelector('[data-slot="sidebar"]')).not.toBeNull(), { timeout: 3000 });
      expect(screen.queryByRole("heading", { name: "Login" })).toBeNull();
      expect(localStorage.getItem("token")).toBe("good");

      state.reachable = true;
      await userEvent.setup().click(await screen.findByRole("button", { name: "Retry now" }));
      await screen.findByText(next, {}, { timeout: 3000 });
      expect(screen.queryByText(UNREACHABLE, { selector: "span" })).toBeNull();
      expect(screen.getByText("Connected to the Tamiro service again.")).toBeInTheDocument();
    },
    15_000,
  );
});
