import { ChevronDown } from "lucide-react";
import type { ReactNode } from "react";
import { returnFocusUnlessTaken } from "@/ui/focus-return";
import { Menu, MenuContent, MenuItem, MenuTrigger } from "@/ui/Menu";
import { Tooltip } from "@/ui/Tooltip";
import { spokenKeys, keySymbols, type ShortcutKey } from "../shortcut-keys";
import { toolbarButtonClass } from "./ToolbarButton";

export interface MenuEntry {
  label: string;
  keys: readonly ShortcutKey[];
  active?: boolean;
  disabled?: boolean;
  run: () => void;
  /** classes that draw the label in the look of its style (text styles menu) */
  labelClassName?: string;
}

/** A toolbar drop-down: icon and chevron; highlighted while one of its items is active. */
export function ToolbarMenu({
  label,
  icon,
  entries,
  disabled = false,
  active,
}: {
  label: string;
  icon: ReactNode;
  entries: MenuEntry[];
  disabled?: boolean;
  active?: boolean;
}) {
  const highlighted = active ?? entries.some((entry) => entry.active);
  return (
    <Menu modal={false}>
      <Tooltip text={label}>
        <MenuTrigger
          aria-label={label}
          disabled={disabled}
          data-active={highlighted}
          className={`${toolbarButtonClass} w-12`}
        >
          {icon}
          <ChevronDown className="size-3" />
        </MenuTrigger>
      </Tooltip>
      <MenuContent align="start" onCloseAutoFocus={returnFocusUnlessTaken}>
        {entries.map((entry) => (
          <MenuItem
            key={entry.label}
            aria-label={`${entry.label}, ${spokenKeys(entry.keys)}`}
            disabled={entry.disabled}
            data-active={entry.active ?? false}
            onSelect={entry.run}
            className="cursor-pointer justify-between gap-4 focus:bg-muted focus:text-popover-foreground data-[active=true]:bg-accent"
          >
            <span className={entry.labelClassName}>{entry.label}</span>
            <kbd className="font-sans text-xs tracking-widest text-muted-foreground">
              {keySymbols(entry.keys).join(" ")}
            </kbd>
          </MenuItem>
        ))}
      </MenuContent>
    </Menu>
  );
}
