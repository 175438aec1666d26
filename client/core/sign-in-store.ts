// The client's only persistent state, kept in the web view's local storage for
// the client's origin. These three keys are everything the client stores.
export type SignInStoreKey = "token" | "tenantId" | "app-theme";

function read(key: SignInStoreKey): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export const SignInStore = {
  getToken: (): string | null => read("token"),
  /** Throws when the storage refuses the write. */
  setToken: (token: string): void => localStorage.setItem("token", token),
  getTenantId: (): string | null => read("tenantId"),
  setTenantId: (tenantId: string): void => localStorage.setItem("tenantId", tenantId),
  getTheme: (): string | null => read("app-theme"),
  setTheme: (theme: string): void => localStorage.setItem("app-theme", theme),
  /** Forgets the sign-in (token and organization); the theme stays. Throws when the storage refuses. */
  clearSignIn: (): void => {
    localStorage.removeItem("token");
    localStorage.removeItem("tenantId");
  },
};

/** "Bearer " and the stored token read now; the word null while none is stored. */
export function bearerToken(): string {
  return `Bearer ${SignInStore.getToken()}`;
}
