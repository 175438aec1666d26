// Settings fixed when the client is built (see vite.config.ts); there is no
// configuration file and no run-time switch.
function setting(value: string | undefined, name: string): string {
  if (value === undefined) throw new Error(`Build setting ${name} is missing`);
  return value.replace(/\/+$/, "");
}

/** Scheme and host of the Tamiro service, without a trailing slash. */
export const ServiceBaseUrl = setting(import.meta.env.TAMIRO_SERVICE_BASE_URL, "TAMIRO_SERVICE_BASE_URL");
export const CaptchaSiteKey = setting(import.meta.env.TAMIRO_CAPTCHA_SITE_KEY, "TAMIRO_CAPTCHA_SITE_KEY");
/** Address of the captcha provider's page script, without a query. */
export const CaptchaScriptUrl = setting(import.meta.env.TAMIRO_CAPTCHA_SCRIPT_URL, "TAMIRO_CAPTCHA_SCRIPT_URL");
export const AppIdentifier = setting(import.meta.env.TAMIRO_APP_IDENTIFIER, "TAMIRO_APP_IDENTIFIER");
export const SupportUrl = setting(import.meta.env.TAMIRO_SUPPORT_URL, "TAMIRO_SUPPORT_URL");
export const TermsUrl = setting(import.meta.env.TAMIRO_TERMS_URL, "TAMIRO_TERMS_URL");
/** An outside style sheet for the typeface; empty when Inter ships inside the program. */
export const WebFontUrl = import.meta.env.TAMIRO_WEB_FONT_URL ?? "";
