import { NodeViewWrapper, type ReactNodeViewProps } from "@tiptap/react";
import type { Editor } from "@tiptap/core";
import { Loader2 } from "lucide-react";
import { useEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import type { EditorNotify } from "../editor-notify";
import { ImageActions, type ImageActionChoice } from "./ImageActions";
import { ImageViewer } from "./ImageViewer";
import { FailedPictureNotice, RemotePictureNotice, RemoveImageButton, SvgPictureNotice } from "./PictureNotices";
import { writeAttributes, type ImageAttributes } from "./block-attributes";
import { runImageAction } from "./image-actions";
import { isWebAddress } from "./data-url";
import {
  ACTIONS_COLLAPSE_WIDTH,
  displaySize,
  largestWidth,
  placeholderSize,
  resizedSize,
  type Size,
} from "./image-rules";
import { pictureSourceOf } from "./picture-source";
import { usePictureStatus } from "./use-picture-status";

/** Wide enough for a notice's text and button; the block's frame never exceeds the editor. */
const NOTICE_WIDTH = 240;

function editorContentWidth(editor: Editor): number | null {
  const dom = editor.view.dom as HTMLElement;
  if (!dom.isConnected) return null;
  const style = getComputedStyle(dom);
  const width = dom.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  return width > 0 ? width : null;
}

export function ImageBlockView({ node, editor, getPos, selected, deleteNode, extension }: ReactNodeViewProps) {
  const { src, alt, title, width, height } = node.attrs as ImageAttributes;
  const notify = (extension.options as { notify: EditorNotify }).notify;
  const editable = editor.isEditable;
  const { status, setStatus, load } = usePictureStatus(editor, getPos, src);
  const source = useMemo(() => pictureSourceOf(src), [src]);
  const [natural, setNatural] = useState<Size | null>(null);
  const [dragSize, setDragSize] = useState<Size | null>(null);
  const [hovered, setHovered] = useState(false);
  const [viewing, setViewing] = useState(false);
  const dragCleanup = useRef<(() => void) | null>(null);

  useEffect(() => () => dragCleanup.current?.(), []);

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

  const noticeShown = status === "remote" || status === "svg";
  const frameSize = shown ?? placeholderSize(width, height, noticeShown ? NOTICE_WIDTH : 200);
  const outlined = selected || dragSize !== null;

  return (
    <NodeViewWrapper className="image-block my-2.5 flex justify-center" data-drag-handle>
      <div
        className={`relative max-w-full ${outlined ? "outline-2 outline-primary" : ""} ${noticeShown ? "rounded-md border border-dashed border-border bg-muted/40" : ""}`}
        style={{ width: frameSize.width, height: frameSize.height }}
        data-image-status={status}
        onPointerEnter={() => setHovered(true)}
        onPointerLeave={() => setHovered(false)}
      >
        {src && source.kind === "embedded" && status !== "failed" && (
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
            <FailedPictureNotice />
            <RemoveImageButton onRemove={deleteNode} />
          </>
        )}
        {status === "remote" && source.kind === "outside" && (
          <RemotePictureNotice host={source.address.host} onLoad={load} />
        )}
        {status === "svg" && <SvgPictureNotice onDownload={() => choose("download")} />}
        {editable && noticeShown && <RemoveImageButton onRemove={deleteNode} />}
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
      {src && status === "loaded" && <ImageViewer src={src} alt={alt ?? ""} open={viewing} onOpenChange={setViewing} />}
    </NodeViewWrapper>
  );
}
