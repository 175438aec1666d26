import { X } from "lucide-react";
import { Badge } from "@/ui/Badge";
import { cn } from "@/ui/cn";

/** Tags as small pills in a wrapping row; with `onRemove` each carries a remove button. */
export function TagPills({
  tags,
  onRemove,
  label = "Tags",
  className,
}: {
  tags: readonly string[];
  label?: string;
  onRemove?: (tag: string) => void;
  className?: string;
}) {
  return (
    <ul className={cn("flex flex-wrap gap-1.5", className)} aria-label={label}>
      {tags.map((tag, index) => (
        <li key={`${index}-${tag}`} className="max-w-full">
          <Badge variant="secondary" className={onRemove ? "pr-1" : undefined}>
            <span className="truncate">{tag}</span>
            {onRemove ? (
              <button
                type="button"
                aria-label={`Remove tag ${tag}`}
                className="rounded-full p-0.5 hover:bg-background/60 focus-visible:ring-1 focus-visible:ring-ring focus-visible:outline-none"
                onClick={() => onRemove(tag)}
              >
                <X className="size-3" aria-hidden="true" />
              </button>
            ) : null}
          </Badge>
        </li>
      ))}
    </ul>
  );
}
