import type { Editor } from "@tiptap/core";
import { useEffect, useRef, useState } from "react";
import { takeUnclickedFetch } from "./asked-pictures";
import { writeAttributes } from "./block-attributes";
import { imageBlobOf } from "./data-url";
import { embeddablePicture } from "./embeddable-picture";
import { inFetchSlot } from "./fetch-slots";
import { fetchOutsidePicture } from "./outside-picture";
import { pictureSourceOf } from "./picture-source";

/**
 * loading → loaded or failed, as before; `remote`: an outside address waiting for "Load
 * picture"; `svg`: an SVG picture, which is not drawn as stored.
 */
export type PictureStatus = "loading" | "loaded" | "failed" | "remote" | "svg";

/**
 * The picture state of one image block. A raster data URL is drawn as it is. An outside
 * address is fetched only when the person asked for it (typed or pasted it in this editor,
 * within the document's allowance, or pressed "Load picture"), then embedded as a data URL; an
 * SVG picture the person put in is embedded as PNG.
 */
export function usePictureStatus(editor: Editor, getPos: () => number | undefined, src: string | null) {
  const [status, setStatus] = useState<PictureStatus>("loading");
  const [clicked, setClicked] = useState<string | null>(null);
  // One decision per address and block: a second run of the effect must not use more allowance.
  const unclicked = useRef(new Map<string, boolean>());

  useEffect(() => {
    const source = pictureSourceOf(src);
    if (!src || source.kind === "unusable") {
      setStatus("failed");
      return;
    }
    if (source.kind === "embedded") {
      setStatus("loading");
      return;
    }
    if (!unclicked.current.has(src)) unclicked.current.set(src, takeUnclickedFetch(editor, src));
    if (clicked !== src && !unclicked.current.get(src)) {
      setStatus(source.kind === "outside" ? "remote" : source.kind === "pasted" ? "failed" : "svg");
      return;
    }
    setStatus("loading");
    const controller = new AbortController();
    const picture =
      source.kind === "outside"
        ? inFetchSlot(controller.signal, () => fetchOutsidePicture(source.address, controller.signal))
        : imageBlobOf(src);
    picture
      .then(embeddablePicture)
      .then((dataUrl) => {
        if (!controller.signal.aborted) writeAttributes(editor, getPos, { src: dataUrl }, false);
      })
      .catch(() => {
        if (!controller.signal.aborted) setStatus("failed");
      });
    return () => controller.abort();
  }, [src, clicked, editor, getPos]);

  return { status, setStatus, load: () => setClicked(src) };
}
