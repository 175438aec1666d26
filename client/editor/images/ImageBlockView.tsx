import { NodeViewWrapper, type ReactNodeViewProps } from "@tiptap/react";
import type { Editor } from "@tiptap/core";
import { Info, Loader2, Trash2 } from "lucide-react";
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import type { EditorNotify } from "../editor-notify";
import { ImageActions, type ImageActionChoice } from "./ImageActions";
import { ImageViewer } from "./ImageViewer";
import { runImageAction } from "./image-actions";
import { imageBlobOf, isDataUrl, isWebAddress, readFileAsDataUrl } from "./data-url";
import {
  ACTIONS_COLLAPSE_WIDTH,
  MIN_DISPLAY_SIZE,
  displaySize,
  largestWidth,
  resizedSize,
  type Size,
} from "./image-rules";

type LoadStatus = "loading" | "loaded" | "failed";

interface ImageAttributes {
  src: string | null;
  alt: string | null;
  title: string | null;
  width: number | null;
  height: number | null;
}

function editorContentWidth(editor: Editor): number | null {
  const dom = editor.view.dom as HTMLElement;
  if (!dom.isConnected) return null;
  const style = getComputedStyle(dom);
  const width = dom.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  return width > 0 ? width : null;
}

/** Attribute writes of the view itself; a finished resize is the only one that can be undone. */
function writeAttributes(
  editor: Editor,
  getPos: () => number | undefined,
  attributes: Partial<ImageAttributes>,
  undoable: boolean,
) {
  const pos = getPos();
  if (typeof pos !== "number" || editor.isDestroyed) return;
  const node = editor.state.doc.nodeAt(pos);
  if (!node || node.type.name !== "image") return;
  const tr = editor.state.tr.setNodeMarkup(pos, undefined, { ...node.attrs, ...attributes });
  if (!undoable) tr.setMeta("addToHistory", false);
  editor.view.dispatch(tr);
}

export function ImageBlockView({ node, editor, getPos, selected, deleteNode, extension }: ReactNodeViewProps) {
  const { src, alt, title, width, height } = node.attrs as ImageAttributes;
  const notify = (extension.options as { notify: EditorNotify }).notify;
  const editable = editor.isEditable;
  const [status, setStatus] = useState<LoadStatus>("loading");
  const [natural, setNatural] = useState<Size | null>(null);
  const [dragSize, setDragSize] = useState<Size | null>(null);
  const [hovered, setHovered] = useState(false);
  const [viewing, setViewing] = useState(false);
  const dragCleanup = useRef<(() => void) | null>(null);

  useEffect(() => () => dragCleanup.current?.(), []);

  // Outside pictures are fetched once and embedded, so the description carries them itself.
  useEffect(() => {
    if (!src) {
      setStatus("failed");
      return;
    }
    setStatus("loading");
    if (isDataUrl(src)) return;
    let cancelled = false;
    imageBlobOf(src)
      .then(readFileAsDataUrl)
      .then((dataUrl) => {
        if (!cancelled) writeAttributes(editor, getPos, { src: dataUrl }, false);
      })
      .catch(() => {
        if (!cancelled) setStatus("failed");
      });
    return () => {
      cancelled = true;
    };
  }, [src, editor, getPos]);

  const maxWidthFor = (size: Size) => largestWidth(editorContentWidth(editor), size.width / size.height);
  const shown: Size | null = dragSize ?? (natural ? displaySize(natural, width, maxWidthFor(natural)) : null);

  const onLoad = (image: HTMLImageElement) => {
    const size = { width: image.naturalWidth || 1, height: image.naturalHeight || 1 };
    setNatural(size);
    setStatus("loaded");
    const display = displaySize(size, width, maxWidthFor(size));
    if (display.width !== width || display.height !== height || alt === null || title === null) {
      writeAttributes(
        editor,
        getPos,
        { width: display.width, height: display.height, alt: alt ?? "", title: title ?? "" },
        false,
      );
    }
  };

  const startResize = (side: "left" | "right") => (event: ReactPointerEvent) => {
    if (!natural || !shown) return;
    event.preventDefault();
    event.stopPropagation();
    const start = shown;
    const startX = event.clientX;
    const maxWidth = maxWidthFor(natural);
    const ratio = natural.width / natural.height;
    let latest = start;
    setDragSize(start);
    const move = (moveEvent: PointerEvent) => {
      latest = resizedSize(start, moveEvent.clientX - startX, side, maxWidth, ratio);
      setDragSize(latest);
    };
    const finish = (commit: boolean) => {
      dragCleanup.current?.();
      setDragSize(null);
      if (commit && (latest.width !== start.width || latest.height !== start.height)) {
        writeAttributes(editor, getPos, { width: latest.width, height: latest.height }, true);
      }
    };
    const release = () => finish(true);
    const escape = (keyEvent: KeyboardEvent) => {
      if (keyEvent.key !== "Escape") return;
      keyEvent.preventDefault();
      keyEvent.stopPropagation();
      finish(false);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", release);
    window.addEventListener("keydown", escape, true);
    dragCleanup.current = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", release);
      window.removeEventListener("keydown", escape, true);
      dragCleanup.current = null;
    };
  };

  const choose = (choice: ImageActionChoice) => {
    if (!src) return;
    if (choice === "view") setViewing(true);
    else void runImageAction(choice, src, alt, notify);
  };

  const frameSize = shown ?? { width: width ?? 200, height: height ?? MIN_DISPLAY_SIZE };
  const outlined = selected || dragSize !== null;

  return (
    <NodeViewWrapper className="image-block my-2.5 flex justify-center" data-drag-handle>
      <div
        className={`relative max-w-full ${outlined ? "outline-2 outline-primary" : ""}`}
        style={{ width: frameSize.width, height: frameSize.height }}
        data-image-status={status}
        onPointerEnter={() => setHovered(true)}
        onPointerLeave={() => setHovered(false)}
      >
        {src && isDataUrl(src) && status !== "failed" && (
          <img
            src={src}
            alt={alt ?? ""}
            title={title ?? undefined}
            draggable={false}
            className="block size-full object-contain"
            style={{ opacity: status === "loaded" ? 1 : 0 }}
            onLoad={(event) => onLoad(event.currentTarget)}
            onError={() => setStatus("failed")}
          />
        )}
        {status === "loading" && (
          <div className="absolute inset-0 flex items-center justify-center" role="status" aria-label="Loading image">
            <Loader2 className="size-6 animate-spin text-muted-foreground" />
          </div>
        )}
        {status === "failed" && (
          <>
            <div className="absolute inset-0 flex flex-col items-center justify-center gap-2 text-sm">
              <Info className="size-6 text-destructive" />
              <span>Failed to load image</span>
            </div>
            <button
              type="button"
              data-image-control
              aria-label="Remove image"
              title="Remove image"
              className="absolute top-2 right-2 flex size-7 items-center justify-center rounded-md border border-border bg-background text-foreground hover:bg-accent"
              onClick={() => deleteNode()}
            >
              <Trash2 className="size-4" />
            </button>
          </>
        )}
        {editable &&
          status === "loaded" &&
          (hovered || dragSize !== null) &&
          (["left", "right"] as const).map((side) => (
            <div
              key={side}
              data-image-control
              data-resize-handle={side}
              className={`absolute top-1/2 h-10 w-1.5 -translate-y-1/2 cursor-col-resize rounded-full border border-background bg-foreground/70 ${side === "left" ? "left-1" : "right-1"}`}
              onPointerDown={startResize(side)}
            />
          ))}
        {status === "loaded" && dragSize === null && hovered && shown && (
          <ImageActions
            collapsed={shown.width <= ACTIONS_COLLAPSE_WIDTH}
            showLink={!!src && isWebAddress(src)}
            onChoose={choose}
          />
        )}
      </div>
      {src && <ImageViewer src={src} alt={alt ?? ""} open={viewing} onOpenChange={setViewing} />}
    </NodeViewWrapper>
  );
}
