import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, it, vi } from "vitest";
import { AppRoot } from "./AppRoot";
import { fakeFetch } from "@/core/testing/fake-fetch";

// In the whole application: the sign-in answers asked again after a
// registration must not leave the signed-out group's guard showing nothing.
it("after registering from a start at /, the sign-in screen shows", async () => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  fakeFetch((r) => (r.url.endsWith("/account/register") ? { status: 200, body: {} } : { status: 401, body: {} }));
  window.history.replaceState(null, "", "/");
  render(<AppRoot />);
  const user = userEvent.setup();
  await user.click(await screen.findByRole("link", { name: "Get started" }, { timeout: 5000 }));
  await user.type(await screen.findByLabelText("* Email"), "ada@example.com");
  await user.type(screen.getByLabelText("* First name"), "Ada");
  await user.type(screen.getByLabelText("* Last name"), "L");
  await user.type(screen.getByLabelText("* Password"), "Correct-horse-9!");
  await user.click(screen.getByLabelText("Accept terms and conditions"));
  await user.click(screen.getByRole("button", { name: "Create an account" }));
  await waitFor(() => expect(window.location.pathname).toBe("/login"));
  await screen.findByRole("heading", { name: "Login" }, { timeout: 3000 });
}, 20_000);
