import { useState, type KeyboardEvent } from "react";
import { Input } from "@/ui/Input";
import { TagPills } from "./TagPills";
import { enterTag, removeTag, shownTags, TAG_LIMIT } from "./tag-entry";

export interface TagInputProps {
  id: string;
  /** Newest first. */
  value: readonly string[];
  onChange: (tags: string[]) => void;
  onBlur?: () => void;
}

/**
 * The tags as pills, oldest first, above a field that adds one on Enter or ",".
 * Text left in the field never becomes a tag by itself.
 */
export function TagInput({ id, value, onChange, onBlur }: TagInputProps) {
  const [entry, setEntry] = useState("");
  const full = value.length >= TAG_LIMIT;

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing || (event.key !== "Enter" && event.key !== ",")) return;
    // Enter here adds a tag; it never submits the form.
    event.preventDefault();
    const next = enterTag(value, entry);
    setEntry(next.entry);
    if (next.tags !== value) onChange([...next.tags]);
  };

  return (
    <div className="grid gap-2">
      {value.length > 0 ? (
        <TagPills tags={shownTags(value)} label="Entered tags" onRemove={(tag) => onChange(removeTag(value, tag))} />
      ) : null}
      <Input
        id={id}
        value={entry}
        disabled={full}
        placeholder={full ? "Max tags reached" : "Type a tag and press Enter"}
        autoComplete="off"
        onChange={(event) => setEntry(event.target.value)}
        onKeyDown={onKeyDown}
        onBlur={onBlur}
      />
    </div>
  );
}
