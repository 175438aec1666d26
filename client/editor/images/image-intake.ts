import type { Editor } from "@tiptap/core";
import type { EditorNotify } from "../editor-notify";
import { embeddablePicture } from "./embeddable-picture";
import { refusalsOf } from "./image-rules";
import { focusedChain } from "../focused-chain";
import { SvgRefusedError } from "./svg-to-png";

/**
 * Takes the files of one paste: refused ones are reported, one notification per reason; the
 * accepted ones are embedded as data URLs (SVG pictures as PNG) and inserted together at the
 * selection.
 */
export async function insertPastedFiles(editor: Editor, files: readonly File[], notify: EditorNotify): Promise<void> {
  const accepted: File[] = [];
  for (const file of files) {
    const reasons = refusalsOf(file);
    for (const reason of reasons) {
      notify({ title: "Image validation error", description: reason, variant: "destructive" });
    }
    if (reasons.length === 0) accepted.push(file);
  }
  if (accepted.length === 0) return;
  const sources = await Promise.all(
    accepted.map((file) =>
      embeddablePicture(file).catch((error: unknown) => {
        if (error instanceof SvgRefusedError) {
          notify({ title: "Image validation error", description: error.message, variant: "destructive" });
        }
        return null;
      }),
    ),
  );
  const images = sources.filter((src): src is string => src !== null).map((src) => ({ type: "image", attrs: { src } }));
  if (images.length === 0 || editor.isDestroyed) return;
  focusedChain(editor).insertContent(images).run();
}
