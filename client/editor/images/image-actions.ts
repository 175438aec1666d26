import { watchNextDownload } from "@/core/host-bridge";
import type { EditorNotify } from "../editor-notify";
import { imageBlobOf, mediaSubtype } from "./data-url";

export type ImageAction = "download" | "copyImage" | "copyLink";

const TITLES: Record<ImageAction, { success: string; failure: string }> = {
  download: { success: "Download", failure: "Failed to Download" },
  copyImage: { success: "Copy Image", failure: "Failed to Copy Image" },
  copyLink: { success: "Copy Link", failure: "Failed to Copy Link" },
};

export function downloadFileName(alt: string | null | undefined, type: string): string {
  return `${alt || "image"}.${mediaSubtype(type)}`;
}

/** How long the desktop host may take to say how a download ended. */
export const HOST_DOWNLOAD_PATIENCE_MS = 60_000;

function withinPatience<T>(outcome: Promise<T>): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const timer = setTimeout(
      () => reject(new Error("The desktop program did not say whether the image was saved")),
      HOST_DOWNLOAD_PATIENCE_MS,
    );
    outcome.then(resolve, reject).finally(() => clearTimeout(timer));
  });
}

async function download(src: string, alt: string | null): Promise<void> {
  const blob = await imageBlobOf(src);
  const url = URL.createObjectURL(blob);
  // In the desktop program the host saves the file and says how that went.
  const saving = await watchNextDownload().catch(() => null);
  try {
    const anchor = document.createElement("a");
    anchor.href = url;
    anchor.download = downloadFileName(alt, blob.type);
    document.body.append(anchor);
    anchor.click();
    anchor.remove();
    if (saving) {
      const outcome = await withinPatience(saving.finished);
      if (outcome.error !== null) throw new Error(outcome.error);
    }
  } finally {
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }
}

async function copyImage(src: string): Promise<void> {
  const blob = await imageBlobOf(src);
  await navigator.clipboard.write([new ClipboardItem({ [blob.type]: blob })]);
}

async function copyLink(src: string): Promise<void> {
  await navigator.clipboard.writeText(src);
}

/** Runs one action of an image block and reports its outcome. */
export async function runImageAction(
  action: ImageAction,
  src: string,
  alt: string | null,
  notify: EditorNotify,
): Promise<void> {
  try {
    if (action === "download") await download(src, alt);
    else if (action === "copyImage") await copyImage(src);
    else await copyLink(src);
    notify({ title: TITLES[action].success, description: "Image action success", variant: "default" });
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    notify({ title: TITLES[action].failure, description: message, variant: "destructive" });
  }
}
