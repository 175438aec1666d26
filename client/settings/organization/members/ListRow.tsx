import type { ReactNode } from "react";
import { Avatar } from "radix-ui";
import { Initials } from "@/ui/initials";

/** One person of a list: a round avatar, a title over a muted line, actions at the right. */
export function ListRow({
  avatarName,
  avatarText,
  title,
  subtitle,
  actions,
}: {
  avatarName?: string;
  avatarText?: string;
  title: string;
  subtitle: string;
  actions: ReactNode;
}) {
  return (
    <li className="flex items-center gap-3 py-3">
      <Avatar.Root className="flex size-9 shrink-0 overflow-hidden rounded-full">
        <Avatar.Fallback className="flex size-full items-center justify-center rounded-full bg-muted text-sm font-medium">
          {avatarText ?? Initials(avatarName ?? "")}
        </Avatar.Fallback>
      </Avatar.Root>
      <div className="grid min-w-0 flex-1">
        <span className="truncate text-sm font-medium">{title}</span>
        <span className="truncate text-sm text-muted-foreground">{subtitle}</span>
      </div>
      <div className="flex shrink-0 items-center gap-1">{actions}</div>
    </li>
  );
}
