import { useEffect, useImperativeHandle, useRef, useState, type Ref } from "react";
import { CaptchaSiteKey } from "@/core/settings";
import { loadTurnstile } from "./turnstile-script";

/** How long to wait before loading the provider's script again, as the widget waits between its own tries. */
export const CAPTCHA_RETRY_MS = 8000;
export const CAPTCHA_UNAVAILABLE_TEXT = "Can't load the captcha. Retrying…";

export type TurnstileAction = "login" | "request-password-reset" | "create-tenant";

export interface TurnstileHandle {
  /** Clears the widget's answer and starts a new challenge. */
  reset(): void;
}

export interface TurnstileProps {
  action: TurnstileAction;
  /** Receives every token the widget obtains; the newest replaces the last. */
  onSuccess: (token: string) => void;
  ref?: Ref<TurnstileHandle>;
}

/** The rendering parameters, the same on every screen except the action. */
export function turnstileParams(action: TurnstileAction, callback: (token: string) => void): Record<string, unknown> {
  return {
    sitekey: CaptchaSiteKey,
    action,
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
    callback,
  };
}

/**
 * The captcha challenge of a guarded form. No error or expiry handler: a failed
 * challenge leaves the last token (or none) and the service decides. A script
 * that cannot be loaded is said under the box and tried again every 8 s.
 */
export function Turnstile({ action, onSuccess, ref }: TurnstileProps) {
  const container = useRef<HTMLDivElement>(null);
  const widgetId = useRef<string | undefined>(undefined);
  const latestOnSuccess = useRef(onSuccess);
  const [unavailable, setUnavailable] = useState(false);

  useEffect(() => {
    latestOnSuccess.current = onSuccess;
  }, [onSuccess]);

  useImperativeHandle(ref, () => ({
    reset() {
      if (widgetId.current !== undefined) window.turnstile?.reset(widgetId.current);
    },
  }));

  useEffect(() => {
    let closed = false;
    let retry: ReturnType<typeof setTimeout> | undefined;
    const load = () =>
      loadTurnstile().then(
        (api) => {
          if (closed || !container.current) return;
          setUnavailable(false);
          widgetId.current = api.render(
            container.current,
            turnstileParams(action, (token) => latestOnSuccess.current(token)),
          );
        },
        (error: unknown) => {
          if (closed) return;
          console.error("The captcha widget is unavailable", error);
          setUnavailable(true);
          retry = setTimeout(load, CAPTCHA_RETRY_MS);
        },
      );
    void load();
    return () => {
      closed = true;
      clearTimeout(retry);
      if (widgetId.current !== undefined) window.turnstile?.remove(widgetId.current);
      widgetId.current = undefined;
    };
  }, [action]);

  return (
    <div className="grid gap-1">
      <div ref={container} className="min-h-[65px] w-full min-w-[300px]" data-testid="captcha" />
      <p role="status" className="text-sm text-destructive">
        {unavailable ? CAPTCHA_UNAVAILABLE_TEXT : ""}
      </p>
    </div>
  );
}
