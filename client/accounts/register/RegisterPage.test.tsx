import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceBaseUrl } from "@/core/settings";
import { fakeFetch, type FakeAnswer } from "@/core/testing/fake-fetch";
import { fakeTurnstile } from "../testing/fake-turnstile";
import { renderScreen, where } from "../testing/render-screen";
import { InviteRegisterPage } from "./InviteRegisterPage";
import { decodeInviteEmail } from "./invite-email";
import { RegisterPage } from "./RegisterPage";

type User = ReturnType<typeof userEvent.setup>;

async function openRegister(answer: FakeAnswer = { status: 200, body: {} }) {
  const service = fakeFetch(answer);
  const provider = fakeTurnstile();
  const view = renderScreen("/register", "/register", <RegisterPage />);
  await provider.ready();
  return { ...view, ...service, provider, user: userEvent.setup() };
}

async function openInvite(address: string, answer: FakeAnswer = { status: 200, body: {} }) {
  const service = fakeFetch(answer);
  const provider = fakeTurnstile();
  const view = renderScreen("/register/invite/:code", address, <InviteRegisterPage />);
  await provider.ready();
  return { ...view, ...service, provider, user: userEvent.setup() };
}

async function fillIn(user: User, values: { email?: string; password?: string; terms?: boolean }) {
  if (values.email) await user.type(screen.getByLabelText("* Email"), values.email);
  await user.type(screen.getByLabelText("* First name"), "Ada");
  await user.type(screen.getByLabelText("* Last name"), "Lovelace");
  await user.type(screen.getByLabelText("* Password"), values.password ?? "Correct-horse-9!");
  if (values.terms !== false) await user.click(screen.getByLabelText("Accept terms and conditions"));
}

const submit = (user: User) => user.click(screen.getByRole("button", { name: "Create an account" }));

beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));

describe("RegisterPage", () => {
  it("marks the required fields and shows each field's first message, focusing the first invalid one", async () => {
    const { user, sent } = await openRegister();
    expect(screen.getByRole("heading", { name: "Create administrator account" })).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Sign in" })).toHaveAttribute("href", "/login");
    await submit(user);
    for (const message of [
      "Email is required",
      "First Name is required",
      "Last Name is required",
      "Password length must be at least 12 characters.",
      "You must accept the terms of service.",
    ]) {
      expect(await screen.findByText(message)).toBeInTheDocument();
    }
    expect(screen.getByLabelText("* Email")).toHaveFocus();
    expect(screen.getByText("Accept terms and conditions")).toHaveClass("text-destructive");
    expect(sent).toEqual([]);
  });

  it("refuses a password equal to the address, on the password field", async () => {
    const { user, sent } = await openRegister();
    await fillIn(user, { email: "Abcdefgh1@ex.com", password: "Abcdefgh1@ex.com" });
    await submit(user);
    expect(await screen.findByText("Your password and email cannot be the same value.")).toBeInTheDocument();
    expect(screen.getByLabelText("* Password")).toHaveFocus();
    expect(sent).toEqual([]);
  });

  it("registers, notifies and replaces the address with /login", async () => {
    const { user, sent, frame, provider } = await openRegister();
    await provider.solve("cf");
    await fillIn(user, { email: "ada@example.com" });
    await submit(user);
    await waitFor(() => expect(where).toEqual({ path: "/login", type: "REPLACE" }));
    expect(frame.shown()).toEqual([["Registration Successful", "You have successfully registered."]]);
    expect(sent[0]).toMatchObject({
      method: "POST",
      url: `${ServiceBaseUrl}/account/register`,
      body: {
        email: "ada@example.com",
        password: "Correct-horse-9!",
        firstName: "Ada",
        lastName: "Lovelace",
        acceptedTermsOfService: true,
        cfTurnstileToken: "cf",
      },
    });
    expect(sent[0]!.body).not.toHaveProperty("inviteCode");
  });

  it("shows the service's reasons and stays, without resetting the captcha", async () => {
    const { user, frame, provider } = await openRegister({
      status: 400,
      body: { title: "Validation", errors: ["Too weak.", "Too short."] },
    });
    await fillIn(user, { email: "ada@example.com" });
    await submit(user);
    await waitFor(() =>
      expect(frame.shown()).toEqual([
        ["Failed to register", "Validation failed for the following reason(s): \n\nToo weak.\nToo short."],
      ]),
    );
    expect(where.path).toBe("/register");
    expect(screen.getByLabelText("* Email")).toHaveValue("ada@example.com");
    expect(provider.resets).toEqual([]);
  });
});

describe("InviteRegisterPage", () => {
  const encoded = btoa("ada@example.com");

  it("without an email parameter goes straight to /login", async () => {
    await openInvite("/register/invite/abc");
    await waitFor(() => expect(where.path).toBe("/login"));
  });

  it("fills the read-only address, names the empty names in sentence case and sends the code only in the path", async () => {
    const { user, sent } = await openInvite(`/register/invite/c%2Fde?email=${encoded}`);
    expect(screen.getByRole("heading", { name: "Create new account" })).toBeInTheDocument();
    expect(screen.queryByRole("link", { name: "Sign in" })).toBeNull();
    const email = screen.getByLabelText("* Email");
    expect(email).toHaveValue("ada@example.com");
    expect(email).toHaveAttribute("readonly");
    await submit(user);
    expect(await screen.findByText("First name is required")).toBeInTheDocument();
    expect(screen.getByText("Last name is required")).toBeInTheDocument();
    await fillIn(user, { email: "" });
    await submit(user);
    await waitFor(() => expect(where.path).toBe("/login"));
    expect(sent[0]!.url).toBe(`${ServiceBaseUrl}/account/register/invite/c%2Fde`);
    expect(sent[0]!.body).not.toHaveProperty("inviteCode");
    expect(sent[0]!.body).toMatchObject({ email: "ada@example.com" });
  });

  it.each(["", "%%%", "not*base64"])(
    "an email parameter %j that decodes to nothing leaves the field empty",
    async (value) => {
      const { user } = await openInvite(`/register/invite/abc?email=${value}`);
      expect(screen.getByLabelText("* Email")).toHaveValue("");
      await submit(user);
      expect(await screen.findByText("Email is required")).toBeInTheDocument();
    },
  );
});

describe("decodeInviteEmail", () => {
  // A text whose Base64 holds a "+"; unencoded in the link, it reaches the page as a space.
  const address = "ab>@x.io";
  const base64 = btoa(String.fromCharCode(...new TextEncoder().encode(address)));

  it.each([
    [base64, address],
    [base64.replace(/\+/g, " "), address],
    [` ${btoa("ada@example.com")}\n`.replace(/^ /, "\t"), "ada@example.com"],
    [btoa("ada@example.com").replace(/=+$/, ""), "ada@example.com"],
    ["", ""],
    ["***", ""],
    [btoa("\xff\xfe"), ""],
    ["em/Dqy7Dv0BleGFtcGxlLmNvbQ==", "zoë.ÿ@example.com"],
  ])("%j reads as %j", (value, expected) => {
    expect(decodeInviteEmail(value)).toBe(expected);
  });

  it("the sample really holds a plus", () => expect(base64).toContain("+"));
});
