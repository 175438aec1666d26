import { useState, type KeyboardEvent } from "react";
import { cn } from "@/ui/cn";
import { Input } from "@/ui/Input";
import { TagPills } from "./TagPills";
import { enterTag, removeTag, shownTags, type TagLimits } from "./tag-entry";

export interface TagInputProps extends TagLimits {
  id: string;
  /** Newest first. */
  value: readonly string[];
  onChange: (tags: string[]) => void;
  onBlur?: () => void;
  /** The pills in one wrapping row with the field at its end, instead of above it. */
  inline?: boolean;
  placeholder?: string;
  "aria-invalid"?: boolean;
  "aria-describedby"?: string;
}

/**
 * The tags as pills, oldest first, with a field that adds one on Enter or ",".
 * Text left in the field never becomes a tag by itself.
 */
export function TagInput({
  id,
  value,
  onChange,
  onBlur,
  inline = false,
  placeholder = "Type a tag and press Enter",
  limit,
  maxLength,
  ...aria
}: TagInputProps) {
  const [entry, setEntry] = useState("");
  const full = limit !== undefined && value.length >= limit;

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing || (event.key !== "Enter" && event.key !== ",")) return;
    // Enter here adds a tag; it never submits the form.
    event.preventDefault();
    const next = enterTag(value, entry, { limit, maxLength });
    setEntry(next.entry);
    if (next.tags !== value) onChange([...next.tags]);
  };

  const pills =
    value.length > 0 ? (
      <TagPills
        tags={shownTags(value)}
        label="Entered tags"
        className={inline ? "contents" : undefined}
        onRemove={(tag) => onChange(removeTag(value, tag))}
      />
    ) : null;
  const field = (
    <Input
      id={id}
      value={entry}
      disabled={full}
      placeholder={full ? "Max tags reached" : placeholder}
      autoComplete="off"
      className={cn(inline && "h-7 min-w-32 flex-1 border-0 px-1 shadow-none focus-visible:ring-0")}
      onChange={(event) => setEntry(event.target.value)}
      onKeyDown={onKeyDown}
      onBlur={onBlur}
      {...aria}
    />
  );

  if (!inline) {
    return (
      <div className="grid gap-2">
        {pills}
        {field}
      </div>
    );
  }
  return (
    <div className="flex min-h-9 flex-wrap items-center gap-1.5 rounded-md border border-input px-2 py-1 shadow-sm focus-within:ring-1 focus-within:ring-ring">
      {pills}
      {field}
    </div>
  );
}
