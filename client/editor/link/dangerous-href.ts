/** Schemes that run code or carry a document of their own when opened: never kept in a link. */
const DANGEROUS_SCHEMES = ["javascript:", "data:", "vbscript:"];

/** The text an HTML attribute reader would see: character references (&#106;, &#x6A;, &colon;) decoded. */
function decodeCharacterReferences(text: string): string {
  if (!text.includes("&")) return text;
  const parsed = new DOMParser().parseFromString(`<!doctype html><body>${text.replace(/</g, "&lt;")}`, "text/html");
  return parsed.body.textContent ?? "";
}

/**
 * True for an address whose scheme is javascript:, data: or vbscript:, in any letter case and with
 * white space, control characters or character references anywhere in it, as browsers read them.
 * Every other address, of whatever scheme, may be kept; opening it is the host's decision.
 */
export function isDangerousHref(href: string): boolean {
  let text = href;
  // Twice over: an attribute that was encoded twice is decoded twice on its way to a link.
  for (let round = 0; round < 2; round += 1) text = decodeCharacterReferences(text);
  const compact = text.replace(/[\s\p{Cc}]/gu, "").toLowerCase();
  return DANGEROUS_SCHEMES.some((scheme) => compact.startsWith(scheme));
}
