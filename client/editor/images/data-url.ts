import { MAX_IMAGE_BYTES } from "./image-rules";

export function readFileAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error("The file could not be read"));
    reader.readAsDataURL(file);
  });
}

export function isDataUrl(src: string): boolean {
  return /^data:/i.test(src);
}

export function isWebAddress(src: string): boolean {
  return /^https?:\/\//i.test(src);
}

/**
 * The picture a data URL carries, or a blob URL the engine made of a pasted
 * picture (a picture type, at most 5 MiB). Outside addresses are fetched only
 * through `fetchOutsidePicture`, with its limits.
 */
export async function imageBlobOf(src: string): Promise<Blob> {
  const pasted = /^blob:/i.test(src);
  if (!isDataUrl(src) && !pasted) throw new Error("The picture is not part of the description");
  const response = await fetch(src);
  if (!response.ok) throw new Error(`The image could not be fetched (status ${response.status})`);
  const picture = await response.blob();
  if (pasted && (!picture.type.toLowerCase().startsWith("image/") || picture.size > MAX_IMAGE_BYTES)) {
    throw new Error("The pasted picture is not a picture of at most 5 MiB");
  }
  return picture;
}

/** "png" for "image/png"; the file-name extension of a downloaded picture. */
export function mediaSubtype(type: string): string {
  const subtype = type.split(";")[0]?.split("/")[1]?.trim();
  return subtype || "png";
}
