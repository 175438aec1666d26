import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceBaseUrl } from "@/core/settings";
import { fakeFetch, type FakeAnswer } from "@/core/testing/fake-fetch";
import { fakeTurnstile } from "../testing/fake-turnstile";
import { renderScreen, where } from "../testing/render-screen";
import { OnboardingPage } from "./OnboardingPage";

beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));

async function open(answer: FakeAnswer) {
  localStorage.setItem("token", "tok");
  const service = fakeFetch(answer);
  const provider = fakeTurnstile();
  const view = renderScreen("/onboarding", "/onboarding", <OnboardingPage />);
  await provider.ready();
  return { ...view, ...service, provider, user: userEvent.setup() };
}

describe("OnboardingPage", () => {
  it("an empty name shows its message and sends nothing", async () => {
    const { user, sent } = await open({ status: 200, body: {} });
    expect(screen.getByRole("heading", { name: "Onboarding" })).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Next" }));
    expect(await screen.findByText("Organization Name is required")).toBeInTheDocument();
    expect(screen.getByLabelText("* Organization Name")).toHaveFocus();
    expect(sent).toEqual([]);
  });

  it("creates the organization with the captcha token, notifies and goes to /", async () => {
    const { user, sent, frame, provider } = await open({ status: 200, body: { id: "7", name: "Acme" } });
    expect(provider.renders[0]!.params.action).toBe("create-tenant");
    await provider.solve("cf");
    await user.type(screen.getByLabelText("* Organization Name"), "Acme");
    await user.click(screen.getByRole("button", { name: "Next" }));
    await waitFor(() => expect(where).toEqual({ path: "/", type: "PUSH" }));
    expect(sent[0]).toMatchObject({
      method: "POST",
      url: `${ServiceBaseUrl}/tenants`,
      headers: { authorization: "Bearer tok" },
      body: { name: "Acme", cfTurnstileToken: "cf" },
    });
    expect(sent[0]!.headers).not.toHaveProperty("x-tenant-id");
    expect(frame.shown()).toEqual([["Successfully created tenant", "Success"]]);
  });

  it("a refusal shows the status and the service's message and stays", async () => {
    const { user, frame } = await open({ status: 400, body: { message: "The name is too long." } });
    await user.type(screen.getByLabelText("* Organization Name"), "Acme");
    await user.click(screen.getByRole("button", { name: "Next" }));
    await waitFor(() =>
      expect(frame.shown()).toEqual([
        ["There was an error creating tenant (status code: 400)", "The name is too long."],
      ]),
    );
    expect(where.path).toBe("/onboarding");
    expect(screen.getByLabelText("* Organization Name")).toHaveValue("Acme");
  });

  it("Logout forgets the token and the organization and goes to /login", async () => {
    const { user } = await open({ status: 200, body: {} });
    localStorage.setItem("tenantId", "3");
    localStorage.setItem("app-theme", "dark");
    await user.click(screen.getByRole("button", { name: "Logout" }));
    await waitFor(() => expect(where).toEqual({ path: "/login", type: "PUSH" }));
    expect([
      localStorage.getItem("token"),
      localStorage.getItem("tenantId"),
      localStorage.getItem("app-theme"),
    ]).toEqual([null, null, "dark"]);
  });
});
