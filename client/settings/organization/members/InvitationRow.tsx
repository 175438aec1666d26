import { useState } from "react";
import { X } from "lucide-react";
import { useDelete } from "@/core/data/use-delete";
import { Button } from "@/ui/Button";
import { ConfirmDialog } from "@/ui/ConfirmDialog";
import { Tooltip } from "@/ui/Tooltip";
import type { Invite } from "../records";
import { ListRow } from "./ListRow";

export function InvitationRow({ invite }: { invite: Invite }) {
  const remove = useDelete();
  const [asking, setAsking] = useState(false);
  return (
    <ListRow
      avatarText="@"
      title={invite.receiver}
      subtitle="Member"
      actions={
        <>
          <Tooltip text="Revoke">
            <Button
              variant="ghost"
              size="icon"
              aria-label={`Revoke ${invite.receiver}`}
              onClick={() => setAsking(true)}
            >
              <X />
            </Button>
          </Tooltip>
          <ConfirmDialog
            open={asking}
            onOpenChange={setAsking}
            title="Revoke invite"
            description={
              <>
                The invitation for <strong>{invite.receiver}</strong> will be permanently revoked, are you sure you want
                to continue?
              </>
            }
            confirmLabel="Yes, revoke"
            onConfirm={() => remove.mutate({ resource: "invites", id: invite.receiver })}
          />
        </>
      }
    />
  );
}
