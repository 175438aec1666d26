export const TAG_LIMIT = 6;
export const TAG_MAX_LENGTH = 16;

/**
 * Enter (or ",") in the tag field: a text too long stays in the field and
 * nothing changes; otherwise the field is cleared, and the text joins the tags
 * at the front unless it is empty, already there or the tags are full.
 */
export function enterTag(tags: readonly string[], entry: string): { tags: readonly string[]; entry: string } {
  const tag = entry.trim();
  if (tag.length > TAG_MAX_LENGTH) return { tags, entry };
  if (tag === "" || tags.includes(tag) || tags.length >= TAG_LIMIT) return { tags, entry: "" };
  return { tags: [tag, ...tags], entry: "" };
}

export function removeTag(tags: readonly string[], tag: string): string[] {
  return tags.filter((existing) => existing !== tag);
}

/** The tags in the order they were entered, oldest first: how the field lists them. */
export function shownTags(tags: readonly string[]): string[] {
  return [...tags].reverse();
}
