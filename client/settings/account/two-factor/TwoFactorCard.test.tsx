import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { fakeFetch, type FakeAnswer } from "@/core/testing/fake-fetch";
import { testFrame } from "@/core/testing/test-frame";
import { TwoFactorCard } from "./TwoFactorCard";

const REFUSED = "Given TOTP-code is invalid, please try again.";
const UNREACHABLE = /^Can't reach the Tamiro service\./;

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  localStorage.setItem("token", "t");
});

describe("switching two-factor sign-in off", () => {
  it.each([
    ["a refusal", { status: 400, body: { title: "User.InvalidOneTimePassword" } } as FakeAnswer, REFUSED],
    ["no answer", "no answer" as FakeAnswer, UNREACHABLE],
  ])("says what %s means and keeps the dialog and the code", async (_, answer, said) => {
    fakeFetch((request) =>
      request.method === "DELETE"
        ? answer
        : { status: 200, body: { firstName: "A", lastName: "B", email: "a@b.co", twoFactorEnabled: true } },
    );
    const frame = testFrame();
    render(
      <frame.wrapper>
        <TwoFactorCard />
      </frame.wrapper>,
    );
    const user = userEvent.setup();
    await user.click(await screen.findByRole("button", { name: "Disable" }));
    await user.type(screen.getByRole("textbox", { name: "One-time password" }), "123456");
    await user.click(screen.getByRole("button", { name: "Disable 2FA" }));

    expect(await screen.findByRole("alert")).toHaveTextContent(said);
    expect(screen.getAllByRole("alert")).toHaveLength(1);
    expect(screen.getByRole("textbox", { name: "One-time password" })).toHaveValue("123456");
  });
});
