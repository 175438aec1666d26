import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { PasswordInput } from "./PasswordInput";

function Field({ disabled = false }) {
  const [value, setValue] = useState("");
  return (
    <PasswordInput aria-label="Secret" value={value} onChange={(e) => setValue(e.target.value)} disabled={disabled} />
  );
}

describe("PasswordInput", () => {
  it("starts masked with its toggle disabled while empty, then shows and hides the text", async () => {
    const user = userEvent.setup();
    render(<Field />);
    const input = screen.getByLabelText("Secret");
    expect(input).toHaveAttribute("type", "password");
    expect(screen.getByRole("button", { name: "Show password" })).toBeDisabled();

    await user.type(input, "abc");
    await user.click(screen.getByRole("button", { name: "Show password" }));
    expect(input).toHaveAttribute("type", "text");
    await user.click(screen.getByRole("button", { name: "Hide password" }));
    expect(input).toHaveAttribute("type", "password");
  });

  it("keeps the toggle disabled while the field is disabled", () => {
    render(<Field disabled />);
    expect(screen.getByRole("button", { name: "Show password" })).toBeDisabled();
  });

  it("without a value given, follows its own text, including text there before it was mounted", async () => {
    const user = userEvent.setup();
    const { unmount } = render(<PasswordInput aria-label="Secret" defaultValue="typed early" />);
    expect(screen.getByRole("button", { name: "Show password" })).toBeEnabled();
    unmount();

    render(<PasswordInput aria-label="Secret" />);
    const toggle = screen.getByRole("button", { name: "Show password" });
    expect(toggle).toBeDisabled();
    await user.type(screen.getByLabelText("Secret"), "x");
    expect(toggle).toBeEnabled();
    await user.clear(screen.getByLabelText("Secret"));
    expect(toggle).toBeDisabled();
  });
});
