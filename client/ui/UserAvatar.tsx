import { Avatar } from "radix-ui";
import { cn } from "./cn";
import { Initials } from "./initials";

/** A 2 rem rounded avatar. It has no picture ("#" never loads as one), so it shows the initials. */
export function UserAvatar({ name, className }: { name: string; className?: string }) {
  return (
    <Avatar.Root className={cn("relative flex size-8 shrink-0 overflow-hidden rounded-lg", className)}>
      <Avatar.Image src="#" alt={name} className="aspect-square size-full" />
      <Avatar.Fallback
        data-testid="avatar-initials"
        className="flex size-full items-center justify-center rounded-lg bg-muted text-xs font-medium"
      >
        {Initials(name)}
      </Avatar.Fallback>
    </Avatar.Root>
  );
}
