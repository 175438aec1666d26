/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly TAMIRO_SERVICE_BASE_URL?: string;
  readonly TAMIRO_CAPTCHA_SITE_KEY?: string;
  readonly TAMIRO_CAPTCHA_SCRIPT_URL?: string;
  readonly TAMIRO_APP_IDENTIFIER?: string;
  readonly TAMIRO_SUPPORT_URL?: string;
  readonly TAMIRO_TERMS_URL?: string;
  readonly TAMIRO_WEB_FONT_URL?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
