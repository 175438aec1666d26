import { MAX_IMAGE_BYTES } from "./image-rules";
import { DRAWN_TYPES, mediaTypeEssence, SVG_TYPE } from "./picture-source";

/** How long one outside picture may take, from asking to the last byte. */
export const OUTSIDE_PICTURE_PATIENCE_MS = 20_000;

/**
 * The picture at an outside address, fetched the way a mail client fetches remote content: no
 * cookies or credentials, no referrer, only a picture type, at most 5 MiB, within a time limit.
 */
export async function fetchOutsidePicture(address: URL, signal: AbortSignal): Promise<Blob> {
  if (address.protocol !== "http:" && address.protocol !== "https:") {
    throw new Error("Only web addresses are fetched");
  }
  const controller = new AbortController();
  const abort = () => controller.abort();
  signal.addEventListener("abort", abort);
  const timer = setTimeout(abort, OUTSIDE_PICTURE_PATIENCE_MS);
  try {
    const response = await fetch(address.href, {
      credentials: "omit",
      referrerPolicy: "no-referrer",
      cache: "no-store",
      signal: controller.signal,
    });
    if (!response.ok) throw new Error(`The picture could not be fetched (status ${response.status})`);
    const type = mediaTypeEssence(response.headers.get("Content-Type") ?? "");
    if (type !== SVG_TYPE && !DRAWN_TYPES.has(type)) throw new Error("The address does not answer with a picture");
    const declared = Number(response.headers.get("Content-Length"));
    if (declared > MAX_IMAGE_BYTES) throw new Error("The picture is larger than 5 MiB");
    return new Blob(await bodyWithin(response, MAX_IMAGE_BYTES), { type });
  } finally {
    clearTimeout(timer);
    signal.removeEventListener("abort", abort);
  }
}

/** The body's bytes, refused as soon as they pass `limit`, whatever the server announced. */
async function bodyWithin(response: Response, limit: number): Promise<Uint8Array<ArrayBuffer>[]> {
  const reader = response.body?.getReader();
  if (!reader) return [];
  const chunks: Uint8Array<ArrayBuffer>[] = [];
  let total = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return chunks;
    total += value.byteLength;
    if (total > limit) {
      await reader.cancel();
      throw new Error("The picture is larger than 5 MiB");
    }
    chunks.push(value as Uint8Array<ArrayBuffer>);
  }
}
