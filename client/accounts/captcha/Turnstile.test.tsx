import { act, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { CaptchaScriptUrl, CaptchaSiteKey } from "@/core/settings";
import { fakeTurnstile } from "../testing/fake-turnstile";
import { CAPTCHA_UNAVAILABLE_TEXT, Turnstile, type TurnstileAction } from "./Turnstile";

function TokenProbe({ action = "login" }: { action?: TurnstileAction }) {
  const [token, setToken] = useState("");
  return (
    <>
      <Turnstile action={action} onSuccess={setToken} />
      <output data-testid="token">{token}</output>
    </>
  );
}

describe("Turnstile", () => {
  it("adds the provider's script once, in the head, async and deferred with explicit rendering", async () => {
    const provider = fakeTurnstile();
    const first = render(<TokenProbe />);
    first.unmount();
    render(<TokenProbe />);
    const scripts = provider.scripts();
    expect(scripts).toHaveLength(1);
    expect(scripts[0]!.parentElement).toBe(document.head);
    expect(scripts[0]!.async).toBe(true);
    expect(scripts[0]!.defer).toBe(true);
    expect(scripts[0]!.src).toBe(`${CaptchaScriptUrl}?render=explicit&onload=onloadTurnstileCallback`);
  });

  it("renders when the script reports ready, with the fixed parameters and the screen's action", async () => {
    const provider = fakeTurnstile();
    render(<TokenProbe action="create-tenant" />);
    expect(provider.renders).toHaveLength(0);
    await provider.ready();
    expect(provider.renders).toHaveLength(1);
    expect(provider.renders[0]!.container).toBe(screen.getByTestId("captcha"));
    expect(provider.renders[0]!.params).toEqual({
      sitekey: CaptchaSiteKey,
      action: "create-tenant",
      theme: "light",
      size: "flexible",
      language: "auto",
      retry: "auto",
      "retry-interval": 8000,
      "refresh-expired": "auto",
      "refresh-timeout": "auto",
      execution: "render",
      appearance: "always",
      "feedback-enabled": true,
      callback: expect.any(Function),
    });
  });

  it("hands each new token to the screen, the newest replacing the last", async () => {
    const provider = fakeTurnstile();
    render(<TokenProbe />);
    await provider.ready();
    expect(screen.getByTestId("token")).toHaveTextContent(/^$/);
    await provider.solve("first");
    await provider.solve("second");
    expect(screen.getByTestId("token")).toHaveTextContent(/^second$/);
  });

  it("removes the widget with the screen, and renders at once when the script is already there", async () => {
    const provider = fakeTurnstile();
    const view = render(<TokenProbe />);
    await provider.ready();
    view.unmount();
    expect(provider.removes).toEqual(["w1"]);
    render(<TokenProbe />);
    await screen.findByTestId("captcha");
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(provider.renders.map((r) => r.id)).toEqual(["w1", "w2"]);
  });

  it("says under the box when the script cannot be loaded, and loads it again every 8 s until it comes", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    vi.spyOn(console, "error").mockImplementation(() => {});
    try {
      const provider = fakeTurnstile();
      render(<TokenProbe />);
      await provider.fail();
      expect(screen.getByText(CAPTCHA_UNAVAILABLE_TEXT)).toHaveAttribute("role", "status");
      expect(provider.scripts()).toHaveLength(0);

      await act(() => vi.advanceTimersByTimeAsync(7999));
      expect(provider.scripts()).toHaveLength(0);
      await act(() => vi.advanceTimersByTimeAsync(1));
      expect(provider.scripts()).toHaveLength(1);
      await provider.fail();
      await act(() => vi.advanceTimersByTimeAsync(8000));
      await provider.ready();
      expect(provider.renders).toHaveLength(1);
      expect(screen.queryByText(CAPTCHA_UNAVAILABLE_TEXT)).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });
});
