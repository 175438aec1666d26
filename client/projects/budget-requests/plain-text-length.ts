/**
 * The characters a reader sees in a description: markup, pictures and breaks
 * count nothing, an entity counts as the one character it stands for, and an
 * emoji as one. The service counts the same way.
 */
export function plainTextLength(html: string): number {
  if (html === "") return 0;
  const body = new DOMParser().parseFromString(html, "text/html").body;
  return [...(body.textContent ?? "")].length;
}
