import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { ServiceBaseUrl } from "@/core/settings";
import { fakeFetch, type FakeAnswer } from "@/core/testing/fake-fetch";
import { fakeTurnstile } from "../testing/fake-turnstile";
import { renderScreen, where } from "../testing/render-screen";
import { SignInPage } from "./SignInPage";

const NEEDS_CODE: FakeAnswer = {
  status: 401,
  body: { title: "User.MissingOneTimePassword", detail: "A code is needed." },
};

async function open(answers: FakeAnswer[], address = "/login") {
  const service = fakeFetch(() => answers.shift() ?? { status: 500 });
  const provider = fakeTurnstile();
  const view = renderScreen("/login", address, <SignInPage />);
  await provider.ready();
  return { ...view, ...service, provider, user: userEvent.setup() };
}

async function fillIn(user: ReturnType<typeof userEvent.setup>, email: string, password: string) {
  if (email) await user.type(screen.getByLabelText("Email"), email);
  if (password) await user.type(screen.getByLabelText("Password"), password);
}

const submit = (user: ReturnType<typeof userEvent.setup>) =>
  user.click(screen.getByRole("button", { name: "Sign in" }));

beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));

describe("SignInPage", () => {
  it("shows the texts of the screen and no required marks", async () => {
    await open([]);
    expect(screen.getByRole("heading", { name: "Login" })).toBeInTheDocument();
    expect(screen.getByText("Enter your credentials below to login to your account.")).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Forgot your password?" })).toHaveAttribute("href", "/forgotten-password");
    expect(screen.getByRole("link", { name: "Get started" })).toHaveAttribute("href", "/register");
    expect(screen.getByText("Or continue with")).toBeInTheDocument();
    expect(screen.queryByText("*", { exact: false })).toBeNull();
  });

  it.each([
    ["", "", { email: "Invalid email", password: "Password is required" }, "Email"],
    ["ada@example", "secret", { email: "Invalid email" }, "Email"],
    [".ada@example.com", "secret", { email: "Invalid email" }, "Email"],
    ["ada@example.com", "", { password: "Password is required" }, "Password"],
  ])(
    "%j / %j: shows the messages, focuses the first invalid field, sends nothing",
    async (email, password, messages, focused) => {
      const { sent, user } = await open([]);
      await fillIn(user, email, password);
      await submit(user);
      for (const message of Object.values(messages)) expect(await screen.findByText(message)).toBeInTheDocument();
      expect(screen.getAllByText(/Invalid email|Password is required/)).toHaveLength(Object.keys(messages).length);
      expect(screen.getByLabelText(focused)).toHaveFocus();
      expect(sent).toEqual([]);
    },
  );

  it("checks again on every change after a failed submit", async () => {
    const { user } = await open([]);
    await submit(user);
    await screen.findByText("Password is required");
    await user.type(screen.getByLabelText("Password"), "x");
    await waitFor(() => expect(screen.queryByText("Password is required")).toBeNull());
  });

  it("sends the four values, an empty code as null, the captcha's newest token; goes to / even with a to parameter", async () => {
    const { sent, user, provider } = await open(
      [{ status: 200, body: { accessToken: "tok" } }],
      "/login?to=%2Fprojects%2F5",
    );
    await provider.solve("captcha-1");
    await provider.solve("captcha-2");
    await fillIn(user, "ada@example.com", "Correct-horse-9!");
    await submit(user);
    await waitFor(() => expect(where.path).toBe("/"));
    expect(where.type).toBe("PUSH");
    expect(sent[0]).toMatchObject({
      method: "POST",
      url: `${ServiceBaseUrl}/account/login`,
      body: {
        email: "ada@example.com",
        password: "Correct-horse-9!",
        oneTimePassword: null,
        cfTurnstileToken: "captcha-2",
      },
    });
    expect(localStorage.getItem("token")).toBe("tok");
    expect(provider.resets).toEqual(["w1"]);
  });

  it("sends an empty token while the captcha has not finished", async () => {
    const { sent, user } = await open([{ status: 400, body: { title: "Captcha.Invalid", detail: "Solve it." } }]);
    await fillIn(user, "ada@example.com", "pw");
    await submit(user);
    await waitFor(() => expect(sent).toHaveLength(1));
    expect((sent[0]!.body as { cfTurnstileToken: string }).cfTurnstileToken).toBe("");
  });

  it("asks for the one-time code in a second step, silently, and sends it with the same credentials", async () => {
    const { sent, user, frame, provider } = await open([
      NEEDS_CODE,
      NEEDS_CODE,
      { status: 200, body: { accessToken: "t2" } },
    ]);
    await fillIn(user, "ada@example.com", "Correct-horse-9!");
    await submit(user);
    const code = await screen.findByLabelText("One-time password");
    expect(screen.getByLabelText("Email")).not.toBeVisible();
    expect(screen.getByLabelText("Password")).not.toBeVisible();
    expect(screen.getByText("Forgot your password?")).not.toBeVisible();
    expect(frame.shown()).toEqual([]);
    expect(code).toHaveAttribute("inputmode", "numeric");

    await submit(user); // no digits: the code goes as null and the service asks again
    await waitFor(() => expect(sent).toHaveLength(2));
    expect((sent[1]!.body as { oneTimePassword: unknown }).oneTimePassword).toBeNull();

    await user.type(code, "12a3 4-5678");
    expect(code).toHaveValue("123456");
    expect(document.querySelectorAll("[data-otp-box]")).toHaveLength(6);
    await submit(user);
    await waitFor(() => expect(where.path).toBe("/"));
    expect(sent[2]!.body).toMatchObject({
      email: "ada@example.com",
      password: "Correct-horse-9!",
      oneTimePassword: "123456",
    });
    expect(provider.resets).toHaveLength(3);
  });

  it.each([
    [
      {
        status: 401,
        body: { title: "User.InvalidCredentials", detail: "The e-mail address or password is incorrect." },
      },
      "The e-mail address or password is incorrect.",
    ],
    [{ status: 500, body: "oops" }, "Please try again."],
    ["no answer", "Can't reach the Tamiro service. Check your connection and try again."],
  ] as const)(
    "a failure (%j) shows Failed to login. with %j, clears busy and resets the captcha",
    async (answer, description) => {
      const { user, frame, provider } = await open([answer as FakeAnswer]);
      await fillIn(user, "ada@example.com", "wrong");
      await submit(user);
      await waitFor(() => expect(frame.shown()).toEqual([["Failed to login.", description]]));
      expect(screen.getByRole("button", { name: "Sign in" })).toBeEnabled();
      expect(provider.resets).toEqual(["w1"]);
      expect(where.path).toBe("/login");
    },
  );

  it("is busy while the request runs", async () => {
    let answer: (response: Response) => void = () => {};
    vi.stubGlobal(
      "fetch",
      vi.fn(() => new Promise<Response>((resolve) => (answer = resolve))),
    );
    const provider = fakeTurnstile();
    renderScreen("/login", "/login", <SignInPage />);
    await provider.ready();
    const user = userEvent.setup();
    await fillIn(user, "ada@example.com", "pw");
    await submit(user);
    const button = screen.getByRole("button", { name: "Sign in" });
    expect(button).toBeDisabled();
    expect(button).toHaveAttribute("aria-busy", "true");
    await act(async () => answer(new Response(JSON.stringify({ title: "x" }), { status: 401 })));
    await waitFor(() => expect(button).toBeEnabled());
  });

  it("opens the Google sign-in through the frame's action, which shows its failure texts", async () => {
    const { sent, user, frame } = await open([
      { status: 503, body: { title: "Down", detail: "Google is unavailable." } },
    ]);
    await user.click(screen.getByRole("button", { name: "Google" }));
    await waitFor(() => expect(frame.shown()).toEqual([["Google is unavailable.", "Failed to login."]]));
    expect(sent[0]).toMatchObject({ method: "GET", url: `${ServiceBaseUrl}/account/login/google` });
  });
});
