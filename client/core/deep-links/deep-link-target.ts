const SCHEME_PREFIX = "tamiro://";

/**
 * The in-app address a deep link stands for: the text after the first
 * "tamiro://" (up to a second one, if any), resolved against the root.
 * Null when the text holds no "tamiro://".
 */
export function deepLinkTarget(link: string): string | null {
  const start = link.indexOf(SCHEME_PREFIX);
  if (start < 0) return null;
  const rest = link.slice(start + SCHEME_PREFIX.length);
  const next = rest.indexOf(SCHEME_PREFIX);
  const path = next < 0 ? rest : rest.slice(0, next);
  const resolved = new URL(path, "http://in-app/");
  return `${resolved.pathname}${resolved.search}${resolved.hash}`;
}
