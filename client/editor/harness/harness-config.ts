/**
 * What the test harness mounts. Tests set it through the query string (`value`, `readOnlyValue`,
 * `theme`, `only`, `quiet`) or, for values too large for an address, as `window.__editorHarness` before
 * the page's scripts run.
 */
export interface HarnessConfig {
  value: string;
  readOnlyValue: string;
  theme: "light" | "dark";
  only: "both" | "editable" | "readonly";
  /** keep the handed-out value without drawing it (the benchmark types into huge documents) */
  quiet: boolean;
}

declare global {
  interface Window {
    __editorHarness?: Partial<HarnessConfig>;
  }
}

export function harnessConfig(): HarnessConfig {
  const params = new URLSearchParams(window.location.search);
  const preset = window.__editorHarness ?? {};
  const only = preset.only ?? params.get("only");
  return {
    value: preset.value ?? params.get("value") ?? "",
    readOnlyValue: preset.readOnlyValue ?? params.get("readOnlyValue") ?? params.get("value") ?? "",
    theme: (preset.theme ?? params.get("theme")) === "dark" ? "dark" : "light",
    only: only === "editable" || only === "readonly" ? only : "both",
    quiet: preset.quiet ?? params.has("quiet"),
  };
}
