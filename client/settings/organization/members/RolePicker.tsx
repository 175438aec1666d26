import { useState } from "react";
import { Command } from "cmdk";
import { Check, ChevronsUpDown } from "lucide-react";
import { RoleTable } from "@/core/role-table";
import { Button } from "@/ui/Button";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/Popover";
import { matchingRoles } from "./role-search";

/** A role's display name; a text outside the role table shows as it is. */
export const roleName = (key: string): string => RoleTable.find((role) => role.key === key)?.name ?? key;

/**
 * The member's role as a button that opens the roles with a search; cmdk gives
 * the list its keyboard handling, the matching is `matchingRoles`.
 */
export function RolePicker({
  role,
  onChoose,
  memberName,
}: {
  role: string;
  onChoose: (key: string) => void;
  memberName: string;
}) {
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button
          variant="outline"
          role="combobox"
          aria-label={`Role of ${memberName}`}
          className="w-[250px] justify-between"
        >
          <span className="truncate">{roleName(role)}</span>
          <ChevronsUpDown className="opacity-50" />
        </Button>
      </PopoverTrigger>
      <PopoverContent aria-label={`Role of ${memberName}`} align="end" className="w-[250px] p-0">
        <Command label="Roles" shouldFilter={false} className="flex flex-col">
          <Command.Input
            value={search}
            onValueChange={setSearch}
            placeholder="Search role..."
            className="h-9 border-b bg-transparent px-3 text-sm outline-none placeholder:text-muted-foreground"
          />
          <Command.List className="max-h-72 overflow-y-auto p-1">
            <Command.Empty className="py-6 text-center text-sm">No roles found.</Command.Empty>
            {matchingRoles(search).map(({ key, name, description }) => (
              <Command.Item
                key={key}
                value={key}
                onSelect={() => onChoose(key)}
                className="flex cursor-pointer items-start gap-2 rounded-sm px-2 py-1.5 text-sm outline-none data-[selected=true]:bg-accent data-[selected=true]:text-accent-foreground"
              >
                <div className="grid flex-1 gap-0.5">
                  <span>{name}</span>
                  <span className="text-xs text-muted-foreground">{description}</span>
                </div>
                {key === role ? <Check className="size-4 shrink-0" aria-label="Current role" /> : null}
              </Command.Item>
            ))}
          </Command.List>
        </Command>
      </PopoverContent>
    </Popover>
  );
}
