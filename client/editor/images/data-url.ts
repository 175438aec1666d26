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
 * The picture a data URL carries. Outside addresses are fetched only through
 * `fetchOutsidePicture`, with its limits.
 */
export async function imageBlobOf(src: string): Promise<Blob> {
  if (!isDataUrl(src)) throw new Error("The picture is not part of the description");
  const response = await fetch(src);
  if (!response.ok) throw new Error(`The image could not be fetched (status ${response.status})`);
  return response.blob();
}

/** "png" for "image/png"; the file-name extension of a downloaded picture. */
export function mediaSubtype(type: string): string {
  const subtype = type.split(";")[0]?.split("/")[1]?.trim();
  return subtype || "png";
}
