const SCHEME_PREFIX = "tamiro://";
const IN_APP_BASE = "http://in-app/";
/** Far beyond any address of the client; longer texts are not read at all. */
export const MAX_DEEP_LINK_LENGTH = 16 * 1024;

/**
 * The in-app address a deep link stands for: the text after the first
 * "tamiro://" (up to a second one, if any), resolved against the root.
 * Null, never an exception, for anything that is not an in-app address: no
 * "tamiro://", control characters, an oversized text, or a text that names
 * another scheme or host. Any program can send these links.
 */
export function deepLinkTarget(link: string): string | null {
  if (link.length > MAX_DEEP_LINK_LENGTH || /\p{Cc}/u.test(link)) return null;
  const start = link.indexOf(SCHEME_PREFIX);
  if (start < 0) return null;
  const rest = link.slice(start + SCHEME_PREFIX.length);
  const next = rest.indexOf(SCHEME_PREFIX);
  const path = next < 0 ? rest : rest.slice(0, next);
  if (!URL.canParse(path, IN_APP_BASE)) return null;
  const resolved = new URL(path, IN_APP_BASE);
  if (resolved.origin !== new URL(IN_APP_BASE).origin) return null;
  return `${resolved.pathname}${resolved.search}${resolved.hash}`;
}
