export type Theme = "light" | "dark" | "system";

const THEMES: readonly Theme[] = ["light", "dark", "system"];

/** The stored text as a theme; anything else (nothing stored, an unknown word) is "light". */
export function parseTheme(stored: string | null): Theme {
  return THEMES.includes(stored as Theme) ? (stored as Theme) : "light";
}

/**
 * Puts "light" or "dark" on the root element. "system" follows the operating
 * system's preference as it is now; a later change is not followed until the
 * theme is applied again.
 */
export function applyTheme(theme: Theme, root: HTMLElement = document.documentElement): void {
  root.classList.remove("light", "dark");
  const resolved =
    theme === "system" ? (window.matchMedia?.("(prefers-color-scheme: dark)").matches ? "dark" : "light") : theme;
  root.classList.add(resolved);
}
