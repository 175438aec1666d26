import { Dialog } from "radix-ui";
import { X } from "lucide-react";

/** The picture enlarged over the whole window until closed. */
export function ImageViewer({ src, alt, open, onOpenChange }: { src: string; alt: string; open: boolean; onOpenChange: (open: boolean) => void }) {
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/80" />
        <Dialog.Content className="fixed inset-0 z-50 flex items-center justify-center p-8 outline-none" aria-describedby={undefined}>
          <Dialog.Title className="sr-only">{alt || "Image"}</Dialog.Title>
          <img src={src} alt={alt} className="max-h-full max-w-full object-contain" />
          <Dialog.Close
            aria-label="Close"
            className="absolute top-4 right-4 rounded-md bg-background/80 p-2 text-foreground hover:bg-background"
          >
            <X className="size-5" />
          </Dialog.Close>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
