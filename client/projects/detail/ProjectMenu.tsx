import { useState } from "react";
import { EllipsisVertical, Pen, Trash2 } from "lucide-react";
import { Button } from "@/ui/Button";
import { ConfirmDialog } from "@/ui/ConfirmDialog";
import { returnFocusUnlessTaken } from "@/ui/focus-return";
import { Menu, MenuContent, MenuItem, MenuTrigger } from "@/ui/Menu";
import { DeferredProjectDialog } from "../dialog/DeferredProjectDialog";
import type { Project, ProjectValues } from "../project";

export interface ProjectMenuProps {
  project: Project;
  canUpdate: boolean;
  canDelete: boolean;
  onUpdate: (values: ProjectValues) => void;
  onDelete: () => void;
}

/** The header's "Edit" and "Delete", each only for a user allowed to; delete asks first. */
export function ProjectMenu({ project, canUpdate, canDelete, onUpdate, onDelete }: ProjectMenuProps) {
  const [editing, setEditing] = useState(false);
  const [confirming, setConfirming] = useState(false);
  return (
    <>
      <Menu modal={false}>
        <MenuTrigger asChild>
          <Button variant="ghost" size="icon-sm" aria-label="Project actions">
            <EllipsisVertical />
          </Button>
        </MenuTrigger>
        {/* The dialog an item opens takes the focus; the menu must not pull it back to its button. */}
        <MenuContent align="end" className="min-w-40" onCloseAutoFocus={returnFocusUnlessTaken}>
          {canUpdate ? (
            <MenuItem onSelect={() => setEditing(true)}>
              <Pen aria-hidden="true" />
              Edit
            </MenuItem>
          ) : null}
          {canDelete ? (
            <MenuItem className="text-destructive focus:text-destructive" onSelect={() => setConfirming(true)}>
              <Trash2 aria-hidden="true" />
              Delete
            </MenuItem>
          ) : null}
        </MenuContent>
      </Menu>
      {canUpdate ? (
        <DeferredProjectDialog data={project} open={editing} onOpenChange={setEditing} onSubmit={onUpdate} />
      ) : null}
      <ConfirmDialog
        open={confirming}
        onOpenChange={setConfirming}
        title="Are you absolutely sure?"
        description="This action cannot be undone. This will permanently delete this project and all of its related data from our servers."
        onConfirm={onDelete}
      />
    </>
  );
}
