import { useEffect, useImperativeHandle, useRef, type Ref } from "react";
import { CaptchaSiteKey } from "@/core/settings";
import { loadTurnstile } from "./turnstile-script";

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
 * challenge leaves the last token (or none) and the service decides.
 */
export function Turnstile({ action, onSuccess, ref }: TurnstileProps) {
  const container = useRef<HTMLDivElement>(null);
  const widgetId = useRef<string | undefined>(undefined);
  const latestOnSuccess = useRef(onSuccess);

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
    loadTurnstile().then(
      (api) => {
        if (closed || !container.current) return;
        widgetId.current = api.render(
          container.current,
          turnstileParams(action, (token) => latestOnSuccess.current(token)),
        );
      },
      (error: unknown) => console.error("The captcha widget is unavailable", error),
    );
    return () => {
      closed = true;
      if (widgetId.current !== undefined) window.turnstile?.remove(widgetId.current);
      widgetId.current = undefined;
    };
  }, [action]);

  return <div ref={container} className="min-h-[65px] w-full min-w-[300px]" data-testid="captcha" />;
}
