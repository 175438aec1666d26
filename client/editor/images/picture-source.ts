/**
 * Where an image block's picture comes from, as its stored `src` says. Only pictures already
 * carried by the description in a raster format are drawn as they are: an SVG picture can ask
 * the engine for unbounded work, and an outside address tells its server who is reading.
 */
export type PictureSource =
  | { kind: "embedded" }
  | { kind: "embedded-svg" }
  | { kind: "outside"; address: URL }
  | { kind: "pasted" }
  | { kind: "unusable" };

/** Raster formats the window draws straight from a data URL. */
export const DRAWN_TYPES: ReadonlySet<string> = new Set([
  "image/png",
  "image/jpeg",
  "image/gif",
  "image/webp",
  "image/avif",
  "image/bmp",
  "image/x-icon",
  "image/vnd.microsoft.icon",
]);

export const SVG_TYPE = "image/svg+xml";

/** "image/png" for "Image/PNG; charset=x": the media type without its parameters. */
export function mediaTypeEssence(type: string): string {
  return (type.split(";")[0] ?? "").trim().toLowerCase();
}

/**
 * The media type a data URL declares, read as the engines read it: after the URL parser has
 * dropped tabs, line breaks and surrounding spaces, up to the first comma, without "base64".
 */
function dataUrlType(address: URL): string {
  const header = address.href.slice("data:".length).split(",")[0] ?? "";
  return mediaTypeEssence(header.replace(/;\s*base64\s*$/i, ""));
}

/** Only absolute addresses: a relative one would reach the program's own files. */
function absolute(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

export function pictureSourceOf(src: string | null): PictureSource {
  // A data URL's kind is in its head: the megabytes after the first comma are not read.
  const comma = src?.indexOf(",") ?? -1;
  const head = src && absolute(comma >= 0 ? src.slice(0, comma + 1) : src);
  if (!src || !head) return { kind: "unusable" };
  if (head.protocol === "http:" || head.protocol === "https:") {
    const address = absolute(src);
    return address ? { kind: "outside", address } : { kind: "unusable" };
  }
  // The engine hands a pasted picture over as a blob URL of this page; stored, it means nothing.
  if (head.protocol === "blob:") return { kind: "pasted" };
  if (head.protocol !== "data:") return { kind: "unusable" };
  const type = dataUrlType(head);
  if (type === SVG_TYPE) return { kind: "embedded-svg" };
  return DRAWN_TYPES.has(type) ? { kind: "embedded" } : { kind: "unusable" };
}
