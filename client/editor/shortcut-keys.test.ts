import { describe, expect, it } from "vitest";
import { keySymbols, shortcutTooltip, spokenKeys } from "./shortcut-keys";

describe("shortcut texts", () => {
  it.each([
    [["Mod", "B"], false, "Bold Ctrl B", "Control + B"],
    [["Mod", "Shift", "S"], false, "Bold Ctrl ⇧ S", "Control + Shift + S"],
    [["Mod", "Alt", "1"], true, "Bold ⌘ ⌥ 1", "Command + Option + 1"],
    [["Mod", "Shift", "7"], true, "Bold ⌘ ⇧ 7", "Command + Shift + 7"],
  ] as const)("%o (Mac %s) reads %s and is spoken %s", (keys, mac, tooltip, spoken) => {
    expect(shortcutTooltip("Bold", keys, mac)).toBe(tooltip);
    expect(spokenKeys(keys, mac)).toBe(spoken);
    expect(keySymbols(keys, mac)).toHaveLength(keys.length);
  });
});
