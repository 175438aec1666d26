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

/** The picture a data URL holds, with the media type the URL names. */
export function dataUrlToBlob(src: string): Blob {
  const match = /^data:([^,]*?),(.*)$/is.exec(src);
  if (!match) throw new Error("The image address is not a valid data URL");
  const header = match[1] ?? "";
  const payload = match[2] ?? "";
  const base64 = /;base64$/i.test(header);
  const type = (base64 ? header.slice(0, -";base64".length) : header).split(";")[0] || "text/plain";
  if (!base64) return new Blob([decodeURIComponent(payload)], { type });
  const binary = atob(payload);
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return new Blob([bytes], { type });
}

/** The picture behind an address: decoded for a data URL, fetched otherwise. */
export async function imageBlobOf(src: string): Promise<Blob> {
  if (isDataUrl(src)) return dataUrlToBlob(src);
  const response = await fetch(src);
  if (!response.ok) throw new Error(`The image could not be fetched (status ${response.status})`);
  return response.blob();
}

/** "png" for "image/png"; the file-name extension of a downloaded picture. */
export function mediaSubtype(type: string): string {
  const subtype = type.split(";")[0]?.split("/")[1]?.trim();
  return subtype || "png";
}
