import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceBaseUrl } from "@/core/settings";
import { fakeFetch, type FakeAnswer } from "@/core/testing/fake-fetch";
import { fakeTurnstile } from "../testing/fake-turnstile";
import { renderScreen, where } from "../testing/render-screen";
import { ChangePasswordPage } from "./ChangePasswordPage";
import { ForgottenPasswordPage } from "./ForgottenPasswordPage";

beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));

async function openForgotten(answer: FakeAnswer) {
  const service = fakeFetch(answer);
  const provider = fakeTurnstile();
  const view = renderScreen("/forgotten-password", "/forgotten-password", <ForgottenPasswordPage />);
  await provider.ready();
  return { ...view, ...service, provider, user: userEvent.setup() };
}

function openChange(address: string, answer: FakeAnswer) {
  const service = fakeFetch(answer);
  const view = renderScreen("/change-password/:code", address, <ChangePasswordPage />);
  return { ...view, ...service, user: userEvent.setup() };
}

describe("ForgottenPasswordPage", () => {
  it("an empty address gives Invalid email and sends nothing", async () => {
    const { user, sent } = await openForgotten({ status: 200, body: {} });
    expect(screen.getByRole("heading", { name: "Forgotten password" })).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Log in" })).toHaveAttribute("href", "/login");
    await user.click(screen.getByRole("button", { name: "Submit" }));
    expect(await screen.findByText("Invalid email")).toBeInTheDocument();
    expect(sent).toEqual([]);
  });

  it("requests the reset mail with the captcha token, notifies and replaces the address with /login", async () => {
    const { user, sent, frame, provider } = await openForgotten({ status: 200, body: {} });
    expect(provider.renders[0]!.params.action).toBe("request-password-reset");
    await provider.solve("cf");
    await user.type(screen.getByLabelText("* Email"), "ada@example.com");
    await user.click(screen.getByRole("button", { name: "Submit" }));
    await waitFor(() => expect(where).toEqual({ path: "/login", type: "REPLACE" }));
    expect(sent[0]).toMatchObject({
      url: `${ServiceBaseUrl}/account/forgotten-password`,
      body: { email: "ada@example.com", cfTurnstileToken: "cf" },
    });
    expect(frame.shown()).toEqual([
      [
        "Successfully requested password reset",
        "Please navigate to your email inbox to complete the password reset process.",
      ],
    ]);
  });

  it.each([
    [{ status: 400, body: { title: "Captcha.Invalid", detail: "x" } }, "Something went wrong, please try again."],
    ["no answer", "Can't reach the Tamiro service. Check your connection and try again."],
  ] as const)("a failure (%j) shows its texts and stays", async (answer, description) => {
    const { user, frame } = await openForgotten(answer as FakeAnswer);
    await user.type(screen.getByLabelText("* Email"), "ada@example.com");
    await user.click(screen.getByRole("button", { name: "Submit" }));
    await waitFor(() => expect(frame.shown()).toEqual([["Failed to request password reset email.", description]]));
    expect(where.path).toBe("/forgotten-password");
  });
});

describe("ChangePasswordPage", () => {
  it("shows its fields' first messages under Email and New password", async () => {
    const { user, sent } = openChange("/change-password/abc", { status: 200, body: {} });
    expect(screen.getByRole("heading", { name: "Change password" })).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Update" }));
    expect(await screen.findByText("Email is required")).toBeInTheDocument();
    expect(screen.getByText("Password length must be at least 12 characters.")).toBeInTheDocument();
    expect(screen.getByText("New password")).toHaveClass("text-destructive");
    expect(sent).toEqual([]);
  });

  it("sends the code only in the path, notifies and goes to /login", async () => {
    const { user, sent, frame } = openChange("/change-password/r%2F1", { status: 200, body: {} });
    await user.type(screen.getByLabelText("* Email"), "ada@example.com");
    await user.type(screen.getByLabelText("* New password"), "Correct-horse-9!");
    await user.click(screen.getByRole("button", { name: "Update" }));
    await waitFor(() => expect(where).toEqual({ path: "/login", type: "REPLACE" }));
    expect(sent[0]!.url).toBe(`${ServiceBaseUrl}/account/forgotten-password/r%2F1`);
    expect(sent[0]!.body).toEqual({ email: "ada@example.com", password: "Correct-horse-9!" });
    expect(frame.shown()).toEqual([["Successfully changed password", "You have successfully updated your password."]]);
  });

  it("a refusal shows the service's detail and keeps the values", async () => {
    const { user, frame } = openChange("/change-password/abc", {
      status: 400,
      body: { title: "Reset.Invalid", detail: "The reset link is invalid or has expired." },
    });
    await user.type(screen.getByLabelText("* Email"), "ada@example.com");
    await user.type(screen.getByLabelText("* New password"), "Correct-horse-9!");
    await user.click(screen.getByRole("button", { name: "Update" }));
    await waitFor(() =>
      expect(frame.shown()).toEqual([["Failed to change password", "The reset link is invalid or has expired."]]),
    );
    expect(screen.getByLabelText("* New password")).toHaveValue("Correct-horse-9!");
  });
});
