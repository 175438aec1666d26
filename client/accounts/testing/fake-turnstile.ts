import { act } from "@testing-library/react";
import { forgetTurnstileScript } from "../captcha/turnstile-script";

/**
 * Plays the captcha provider's page script: records renders, resets and
 * removals, and lets a test report the script ready and solve a challenge.
 */
export function fakeTurnstile() {
  const renders: { container: HTMLElement; params: Record<string, unknown>; id: string }[] = [];
  const resets: string[] = [];
  const removes: string[] = [];
  forgetTurnstileScript();
  document.head.querySelectorAll("script").forEach((script) => script.remove());
  delete window.turnstile;
  delete window.onloadTurnstileCallback;

  return {
    renders,
    resets,
    removes,
    scripts: () => [...document.head.querySelectorAll("script")],
    /** The script has loaded and calls its on-load callback. */
    async ready() {
      window.turnstile = {
        render: (container, params) => {
          const id = `w${renders.length + 1}`;
          renders.push({ container, params, id });
          return id;
        },
        reset: (id) => resets.push(id),
        remove: (id) => removes.push(id),
      };
      await act(async () => window.onloadTurnstileCallback?.());
    },
    /** The script could not be loaded (the provider is out of reach). */
    async fail() {
      await act(async () => {
        this.scripts().at(-1)?.dispatchEvent(new Event("error"));
      });
    },
    /** The newest widget hands its callback a token. */
    async solve(token: string) {
      const callback = renders.at(-1)?.params.callback as (token: string) => void;
      await act(async () => callback(token));
    },
  };
}
