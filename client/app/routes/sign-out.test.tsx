import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AppRoot } from "@/app/AppRoot";
import { fakeService } from "@/core/testing/fake-service";

const ORGS = [{ id: "41", name: "First" }];

const places = {
  "the user menu on /projects": {
    from: "/projects",
    organizations: ORGS,
    heading: "Projects",
    signOut: async (user: ReturnType<typeof userEvent.setup>) => {
      await user.click(await screen.findByTestId("user-menu-trigger"));
      await user.click(await screen.findByRole("menuitem", { name: "Log out" }));
    },
  },
  "the onboarding screen": {
    from: "/onboarding",
    organizations: [],
    heading: "Onboarding",
    signOut: async (user: ReturnType<typeof userEvent.setup>) => {
      await user.click(await screen.findByRole("button", { name: "Logout" }));
    },
  },
};

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 50)));

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  window.history.replaceState(null, "", "/");
});

describe("signing out", () => {
  it.each([
    ["the user menu on /projects", "as soon as the page shows"],
    ["the user menu on /projects", "once the page's reads are in"],
    ["the onboarding screen", "as soon as the page shows"],
    ["the onboarding screen", "once the page's reads are in"],
  ] as const)(
    "from %s, %s, goes to /login itself as one new entry and sends nothing more",
    async (place, when) => {
      const { from, organizations, heading, signOut } = places[place];
      localStorage.setItem("token", "good");
      const { sent } = fakeService({ validToken: "good", organizations: [...organizations] });
      window.history.replaceState(null, "", from);
      const user = userEvent.setup();
      render(<AppRoot />);
      await screen.findByRole("heading", { name: heading }, { timeout: 3000 });
      if (when === "once the page's reads are in") await settle();

      const entries = window.history.length;
      const readsBefore = sent.length;
      await signOut(user);
      await screen.findByRole("heading", { name: "Login" });
      await settle();

      expect(window.location.pathname + window.location.search).toBe("/login");
      expect(window.history.length).toBe(entries + 1);
      expect(localStorage.getItem("token")).toBeNull();
      expect(sent.slice(readsBefore).map((request) => request.url)).toEqual([]);
    },
    15_000,
  );
});
