import { createContext, useCallback, useContext, useLayoutEffect, useMemo, useState, type ReactNode } from "react";
import { SignInStore } from "@/core/sign-in-store";
import { applyTheme, parseTheme, type Theme } from "./apply-theme";

interface ThemeState {
  theme: Theme;
  /** Stores the theme under "app-theme" and applies it at once. */
  setTheme: (theme: Theme) => void;
}

const ThemeContext = createContext<ThemeState | null>(null);

export function ThemeProvider({ children }: { children: ReactNode }) {
  const [theme, setThemeState] = useState<Theme>(() => parseTheme(SignInStore.getTheme()));

  // Before the first paint, so a dark start never flashes light.
  useLayoutEffect(() => applyTheme(theme), [theme]);

  const setTheme = useCallback((next: Theme) => {
    try {
      SignInStore.setTheme(next);
    } catch (error) {
      console.error("Could not store the theme", error);
    }
    // Applied here as well: choosing "system" again picks up the current preference.
    applyTheme(next);
    setThemeState(next);
  }, []);

  const value = useMemo(() => ({ theme, setTheme }), [theme, setTheme]);
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeState {
  const state = useContext(ThemeContext);
  if (!state) throw new Error("useTheme must be used within a ThemeProvider.");
  return state;
}
