import { Download, ImageOff, Info, ShieldAlert, Trash2 } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "@/ui/Button";

const removeButton =
  "absolute top-2 right-2 flex size-7 items-center justify-center rounded-md border border-border bg-background text-foreground hover:bg-accent";

function Notice({ icon, children }: { icon: ReactNode; children: ReactNode }) {
  return (
    <div className="absolute inset-0 flex flex-col items-center justify-center gap-2 px-3 text-center text-sm">
      {icon}
      {children}
    </div>
  );
}

export function RemoveImageButton({ onRemove }: { onRemove: () => void }) {
  return (
    <button
      type="button"
      data-image-control
      aria-label="Remove image"
      title="Remove image"
      className={removeButton}
      onClick={onRemove}
    >
      <Trash2 className="size-4" />
    </button>
  );
}

export function FailedPictureNotice() {
  return (
    <Notice icon={<Info className="size-6 text-destructive" />}>
      <span>Failed to load image</span>
    </Notice>
  );
}

/** A picture at an outside address, not fetched until the reader asks: its server would learn who reads. */
export function RemotePictureNotice({ host, onLoad }: { host: string; onLoad: () => void }) {
  return (
    <Notice icon={<ImageOff className="size-6 text-muted-foreground" />}>
      <span className="max-w-full truncate">
        Picture from <span className="font-medium">{host}</span>
      </span>
      <Button type="button" variant="outline" size="sm" data-image-control onClick={onLoad}>
        Load picture
      </Button>
    </Notice>
  );
}

/**
 * A stored SVG picture: not drawn, since drawing one can hold the window for as long as it
 * likes. It can still be saved and opened elsewhere.
 */
export function SvgPictureNotice({ onDownload }: { onDownload: () => void }) {
  return (
    <Notice icon={<ShieldAlert className="size-6 text-muted-foreground" />}>
      <span>SVG picture not shown</span>
      <Button type="button" variant="outline" size="sm" data-image-control onClick={onDownload}>
        <Download />
        Download image
      </Button>
    </Notice>
  );
}
