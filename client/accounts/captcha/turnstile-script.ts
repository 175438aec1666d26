import { CaptchaScriptUrl } from "@/core/settings";

/** The part of the provider's page script the client uses. */
export interface TurnstileApi {
  render(container: HTMLElement, params: Record<string, unknown>): string | undefined;
  reset(widgetId: string): void;
  remove(widgetId: string): void;
}

declare global {
  interface Window {
    turnstile?: TurnstileApi;
    onloadTurnstileCallback?: () => void;
  }
}

const ONLOAD = "onloadTurnstileCallback";
let loading: Promise<TurnstileApi> | undefined;

/**
 * Adds the provider's script to the document head once (asynchronous,
 * deferred, explicit rendering) and resolves when it reports ready. A script
 * that fails to load is taken out again, so the next screen may try anew.
 */
export function loadTurnstile(): Promise<TurnstileApi> {
  loading ??= new Promise<TurnstileApi>((resolve, reject) => {
    window[ONLOAD] = () => {
      if (window.turnstile) resolve(window.turnstile);
      else reject(new Error("The captcha script reported ready without its interface"));
    };
    const script = document.createElement("script");
    script.src = `${CaptchaScriptUrl}?render=explicit&onload=${ONLOAD}`;
    script.async = true;
    script.defer = true;
    script.addEventListener("error", () => {
      script.remove();
      loading = undefined;
      reject(new Error(`The captcha script could not be loaded from ${CaptchaScriptUrl}`));
    });
    document.head.append(script);
  });
  return loading;
}

/** Forgets the loaded script; for tests only. */
export function forgetTurnstileScript(): void {
  loading = undefined;
}
