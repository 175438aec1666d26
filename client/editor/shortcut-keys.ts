/** Key names as written in the editor's shortcut tables: "Mod" is the platform's command key. */
export type ShortcutKey = "Mod" | "Alt" | "Shift" | (string & {});

export function isMacPlatform(): boolean {
  if (typeof navigator === "undefined") return false;
  return /Mac|iPhone|iPad|iPod/i.test(navigator.platform);
}

const SYMBOLS: Record<string, [pc: string, mac: string]> = {
  Mod: ["Ctrl", "⌘"],
  Alt: ["Alt", "⌥"],
  Shift: ["⇧", "⇧"],
};

const SPOKEN: Record<string, [pc: string, mac: string]> = {
  Mod: ["Control", "Command"],
  Alt: ["Alt", "Option"],
  Shift: ["Shift", "Shift"],
};

export function keySymbols(keys: readonly ShortcutKey[], mac = isMacPlatform()): string[] {
  return keys.map((key) => SYMBOLS[key]?.[mac ? 1 : 0] ?? key);
}

/** The keys spelled out for assistive technology: "Control + Alt + 1". */
export function spokenKeys(keys: readonly ShortcutKey[], mac = isMacPlatform()): string {
  return keys.map((key) => SPOKEN[key]?.[mac ? 1 : 0] ?? key).join(" + ");
}

/** A formatting button's tooltip: "Bold Ctrl B". */
export function shortcutTooltip(label: string, keys: readonly ShortcutKey[], mac = isMacPlatform()): string {
  return [label, ...keySymbols(keys, mac)].join(" ");
}
