import { act, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Theme } from "./apply-theme";
import { ThemeProvider, useTheme } from "./ThemeProvider";

afterEach(() => {
  vi.unstubAllGlobals();
  document.documentElement.className = "";
});

function preferDark(dark: boolean) {
  vi.stubGlobal(
    "matchMedia",
    vi.fn((query: string) => ({ matches: dark && query === "(prefers-color-scheme: dark)" })),
  );
}

let setter: (theme: Theme) => void = () => {};
function Probe() {
  setter = useTheme().setTheme;
  return null;
}

describe("ThemeProvider", () => {
  it.each([
    [null, false, "light"],
    ["light", true, "light"],
    ["dark", false, "dark"],
    ["system", true, "dark"],
    ["system", false, "light"],
    ["purple", true, "light"],
  ])("stored %j with a dark preference %s gives the class %s", (stored, dark, className) => {
    if (stored !== null) localStorage.setItem("app-theme", stored);
    preferDark(dark);
    document.documentElement.classList.add("dark", "light");
    render(<ThemeProvider>{null}</ThemeProvider>);
    expect(document.documentElement.className).toBe(className);
  });

  it("stores a chosen theme and applies it at once; system reads the preference when chosen", () => {
    preferDark(false);
    render(
      <ThemeProvider>
        <Probe />
      </ThemeProvider>,
    );
    act(() => setter("dark"));
    expect(localStorage.getItem("app-theme")).toBe("dark");
    expect(document.documentElement.className).toBe("dark");
    act(() => setter("system"));
    expect(document.documentElement.className).toBe("light");
    preferDark(true);
    act(() => setter("system"));
    expect(document.documentElement.className).toBe("dark");
  });
});
