import { useState } from "react";
import { EllipsisVertical, SquarePen, Trash2 } from "lucide-react";
import { Button } from "@/ui/Button";
import { ConfirmDialog } from "@/ui/ConfirmDialog";
import { returnFocusUnlessTaken } from "@/ui/focus-return";
import { Menu, MenuContent, MenuItem, MenuTrigger } from "@/ui/Menu";

/** The header's "Edit" and "Delete" of a pending request; delete asks first. */
export function RequestMenu({ onEdit, onDelete }: { onEdit: () => void; onDelete: () => void }) {
  const [confirming, setConfirming] = useState(false);
  return (
    <>
      <Menu modal={false}>
        <MenuTrigger asChild>
          <Button variant="ghost" size="icon-sm" aria-label="Budget request actions">
            <EllipsisVertical />
          </Button>
        </MenuTrigger>
        {/* The dialog an item opens takes the focus; the menu must not pull it back to its button. */}
        <MenuContent align="end" className="min-w-40" onCloseAutoFocus={returnFocusUnlessTaken}>
          <MenuItem onSelect={onEdit}>
            <SquarePen aria-hidden="true" />
            Edit
          </MenuItem>
          <MenuItem className="text-destructive focus:text-destructive" onSelect={() => setConfirming(true)}>
            <Trash2 aria-hidden="true" />
            Delete
          </MenuItem>
        </MenuContent>
      </Menu>
      <ConfirmDialog
        open={confirming}
        onOpenChange={setConfirming}
        title="Are you absolutely sure?"
        description="This action cannot be undone. This will permanently delete this budget-request and all of its related data from our servers."
        onConfirm={onDelete}
      />
    </>
  );
}
