import { ClipboardCopy, Download, Ellipsis, Link2, Maximize2 } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "@/ui/Button";
import { Menu, MenuContent, MenuItem, MenuTrigger } from "@/ui/Menu";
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

// Drawn over the picture: a little see-through, with a shadow to stand out from it.
const overPicture = "bg-background/90 text-foreground shadow-sm";

/** The block's action buttons, or one "Open menu" button when the picture is narrow. */
export function ImageActions({
  collapsed,
  showLink,
  onChoose,
}: {
  collapsed: boolean;
  showLink: boolean;
  onChoose: (choice: ImageActionChoice) => void;
}) {
  const items = itemsFor(showLink);
  if (!collapsed) {
    return (
      <div className="absolute top-2 right-2 flex gap-1" data-image-control>
        {items.map((item) => (
          <Button
            key={item.choice}
            variant="outline"
            size="icon-sm"
            className={overPicture}
            aria-label={item.label}
            title={item.label}
            onClick={() => onChoose(item.choice)}
          >
            {item.icon}
          </Button>
        ))}
      </div>
    );
  }
  return (
    <div className="absolute top-2 right-2" data-image-control>
      <Menu modal={false}>
        <MenuTrigger asChild>
          <Button variant="outline" size="icon-sm" className={overPicture} aria-label="Open menu">
            <Ellipsis />
          </Button>
        </MenuTrigger>
        <MenuContent align="end" className="min-w-48">
          {items.map((item) => (
            <MenuItem key={item.choice} className="cursor-pointer" onSelect={() => onChoose(item.choice)}>
              {item.icon}
              {item.label}
            </MenuItem>
          ))}
        </MenuContent>
      </Menu>
    </div>
  );
}
