// The client's persistent state, kept in the web view's local storage for the
// client's origin: the sign-in (token and organization), the theme, and the
// moment this window last opened a browser sign-in.
export type SignInStoreKey = "token" | "tenantId" | "app-theme" | "google-sign-in-started";

/** How long a browser sign-in opened from this window may take to hand back its token. */
export const BROWSER_SIGN_IN_PATIENCE_MS = 10 * 60 * 1000;

function read(key: SignInStoreKey): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

type TokenListener = () => void;
const tokenListeners = new Set<TokenListener>();

/** Writes the token (null removes it) and tells the listeners when it changed. */
function writeToken(token: string | null): void {
  const before = read("token");
  if (token === null) localStorage.removeItem("token");
  else localStorage.setItem("token", token);
  if (before !== token) for (const listener of [...tokenListeners]) listener();
}

export const SignInStore = {
  getToken: (): string | null => read("token"),
  /** Throws when the storage refuses the write. */
  setToken: (token: string): void => writeToken(token),
  getTenantId: (): string | null => read("tenantId"),
  setTenantId: (tenantId: string): void => localStorage.setItem("tenantId", tenantId),
  /** Forgets the current organization, so that the organization guard picks one again. */
  forgetTenantId: (): void => localStorage.removeItem("tenantId"),
  getTheme: (): string | null => read("app-theme"),
  setTheme: (theme: string): void => localStorage.setItem("app-theme", theme),
  /** Forgets the sign-in (token and organization); the theme stays. Throws when the storage refuses. */
  clearSignIn: (): void => {
    localStorage.removeItem("tenantId");
    writeToken(null);
  },
  /** Called right after any change of the token, before the caller goes on; returns the unsubscribe. */
  onTokenChange: (listener: TokenListener): (() => void) => {
    tokenListeners.add(listener);
    return () => tokenListeners.delete(listener);
  },
  /** Remembers that this window opened a browser sign-in now. */
  markBrowserSignInStarted: (now = Date.now()): void => {
    localStorage.setItem("google-sign-in-started", String(now));
  },
  /**
   * True when this window opened a browser sign-in within the patience window; the
   * mark is used up either way, so one sign-in hands back one token.
   */
  takeBrowserSignInMark: (now = Date.now()): boolean => {
    const started = Number(read("google-sign-in-started"));
    try {
      localStorage.removeItem("google-sign-in-started");
    } catch {
      // an unwritable storage keeps the mark; it expires on its own
    }
    // A mark from the future (the clock went back) is no proof either.
    return Number.isFinite(started) && started > 0 && started <= now && now - started < BROWSER_SIGN_IN_PATIENCE_MS;
  },
};

/** "Bearer " and the stored token read now; the word null while none is stored. */
export function bearerToken(): string {
  return `Bearer ${SignInStore.getToken()}`;
}
