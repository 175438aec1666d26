export interface TagLimits {
  /** How many tags the field takes; unlimited when absent. */
  limit?: number;
  /** The longest tag; a longer text stays in the field. Unlimited when absent. */
  maxLength?: number;
}

/**
 * Enter (or ",") in the tag field: a text too long stays in the field and
 * nothing changes; otherwise the field is cleared, and the text joins the tags
 * at the front unless it is empty, already there or the tags are full.
 */
export function enterTag(
  tags: readonly string[],
  entry: string,
  { limit = Infinity, maxLength = Infinity }: TagLimits = {},
): { tags: readonly string[]; entry: string } {
  const tag = entry.trim();
  if (tag.length > maxLength) return { tags, entry };
  if (tag === "" || tags.includes(tag) || tags.length >= limit) return { tags, entry: "" };
  return { tags: [tag, ...tags], entry: "" };
}

export function removeTag(tags: readonly string[], tag: string): string[] {
  return tags.filter((existing) => existing !== tag);
}

/** The tags in the order they were entered, oldest first: how the field lists them. */
export function shownTags(tags: readonly string[]): string[] {
  return [...tags].reverse();
}
