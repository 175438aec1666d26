// Local defaults of the build settings: the reference service on this machine
// and its captcha stand-in. A production build overrides each through the
// environment variable of the same name (see the README).
export const buildSettingDefaults = {
  TAMIRO_SERVICE_BASE_URL: "http://127.0.0.1:5080",
  TAMIRO_CAPTCHA_SITE_KEY: "local-site-key",
  TAMIRO_CAPTCHA_SCRIPT_URL: "http://127.0.0.1:5080/captcha/api.js",
  TAMIRO_APP_IDENTIFIER: "app.tamiro.io",
  TAMIRO_SUPPORT_URL: "http://127.0.0.1:5080/support",
  TAMIRO_TERMS_URL: "http://127.0.0.1:5080/terms",
  TAMIRO_WEB_FONT_URL: "",
} as const;

export type BuildSettingName = keyof typeof buildSettingDefaults;
