import { DropdownMenu } from "radix-ui";
import { ClipboardCopy, Download, Ellipsis, Link2, Maximize2 } from "lucide-react";
import type { ReactNode } from "react";
import type { ImageAction } from "./image-actions";

export type ImageActionChoice = ImageAction | "view";

interface ActionItem {
  choice: ImageActionChoice;
  label: string;
  icon: ReactNode;
}

function itemsFor(showLink: boolean): ActionItem[] {
  const items: ActionItem[] = [
    { choice: "view", label: "View image", icon: <Maximize2 className="size-4" /> },
    { choice: "download", label: "Download image", icon: <Download className="size-4" /> },
    { choice: "copyImage", label: "Copy image to clipboard", icon: <ClipboardCopy className="size-4" /> },
  ];
  if (showLink) items.push({ choice: "copyLink", label: "Copy image link", icon: <Link2 className="size-4" /> });
  return items;
}

const buttonClass =
  "flex size-7 items-center justify-center rounded-md border border-border bg-background/90 text-foreground shadow-sm hover:bg-accent";

/** The block's action buttons, or one "Open menu" button when the picture is narrow. */
export function ImageActions({ collapsed, showLink, onChoose }: { collapsed: boolean; showLink: boolean; onChoose: (choice: ImageActionChoice) => void }) {
  const items = itemsFor(showLink);
  if (!collapsed) {
    return (
      <div className="absolute top-2 right-2 flex gap-1" data-image-control>
        {items.map((item) => (
          <button key={item.choice} type="button" className={buttonClass} aria-label={item.label} title={item.label} onClick={() => onChoose(item.choice)}>
            {item.icon}
          </button>
        ))}
      </div>
    );
  }
  return (
    <div className="absolute top-2 right-2" data-image-control>
      <DropdownMenu.Root modal={false}>
        <DropdownMenu.Trigger className={buttonClass} aria-label="Open menu">
          <Ellipsis className="size-4" />
        </DropdownMenu.Trigger>
        <DropdownMenu.Portal>
          <DropdownMenu.Content align="end" sideOffset={4} className="z-50 min-w-48 rounded-md border border-border bg-popover p-1 text-popover-foreground shadow-md">
            {items.map((item) => (
              <DropdownMenu.Item
                key={item.choice}
                className="flex cursor-pointer items-center gap-2 rounded-sm px-2 py-1.5 text-sm outline-none data-[highlighted]:bg-accent"
                onSelect={() => onChoose(item.choice)}
              >
                {item.icon}
                {item.label}
              </DropdownMenu.Item>
            ))}
          </DropdownMenu.Content>
        </DropdownMenu.Portal>
      </DropdownMenu.Root>
    </div>
  );
}
