import { DropdownMenu } from "radix-ui";
import { ChevronDown } from "lucide-react";
import type { ReactNode } from "react";
import { spokenKeys, keySymbols, type ShortcutKey } from "../shortcut-keys";
import { WithTooltip, toolbarButtonClass } from "./ToolbarButton";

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
    <DropdownMenu.Root modal={false}>
      <WithTooltip text={label}>
        <DropdownMenu.Trigger
          aria-label={label}
          disabled={disabled}
          data-active={highlighted}
          className={`${toolbarButtonClass} w-12`}
        >
          {icon}
          <ChevronDown className="size-3" />
        </DropdownMenu.Trigger>
      </WithTooltip>
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          align="start"
          sideOffset={4}
          onCloseAutoFocus={(event) => event.preventDefault()}
          className="z-50 min-w-56 rounded-md border border-border bg-popover p-1 text-popover-foreground shadow-md"
        >
          {entries.map((entry) => (
            <DropdownMenu.Item
              key={entry.label}
              aria-label={`${entry.label}, ${spokenKeys(entry.keys)}`}
              disabled={entry.disabled}
              data-active={entry.active ?? false}
              onSelect={entry.run}
              className="flex cursor-pointer items-center justify-between gap-4 rounded-sm px-2 py-1.5 text-sm outline-none data-[active=true]:bg-accent data-[disabled]:pointer-events-none data-[disabled]:opacity-50 data-[highlighted]:bg-muted"
            >
              <span className={entry.labelClassName}>{entry.label}</span>
              <kbd className="font-sans text-xs tracking-widest text-muted-foreground">{keySymbols(entry.keys).join(" ")}</kbd>
            </DropdownMenu.Item>
          ))}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
