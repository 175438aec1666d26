import { X } from "lucide-react";
import { Dialog as DialogPrimitive } from "radix-ui";
import { Dialog, DialogClose, DialogOverlay, DialogPortal } from "@/ui/Dialog";

/** The picture enlarged over the whole window until closed. */
export function ImageViewer({
  src,
  alt,
  open,
  onOpenChange,
}: {
  src: string;
  alt: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogPortal>
        <DialogOverlay />
        <DialogPrimitive.Content
          className="fixed inset-0 z-50 flex items-center justify-center p-8 outline-none"
          aria-describedby={undefined}
        >
          <DialogPrimitive.Title className="sr-only">{alt || "Image"}</DialogPrimitive.Title>
          <img src={src} alt={alt} className="max-h-full max-w-full object-contain" />
          <DialogClose
            aria-label="Close"
            className="absolute top-4 right-4 rounded-md bg-background/80 p-2 text-foreground hover:bg-background"
          >
            <X className="size-5" />
          </DialogClose>
        </DialogPrimitive.Content>
      </DialogPortal>
    </Dialog>
  );
}
