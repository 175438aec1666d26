import { useRef, useState } from "react";
import { Crown, X } from "lucide-react";
import { useDelete } from "@/core/data/use-delete";
import { useUpdate } from "@/core/data/use-update";
import { Button } from "@/ui/Button";
import { ConfirmDialog } from "@/ui/ConfirmDialog";
import { Tooltip } from "@/ui/Tooltip";
import type { Member } from "../records";
import { ListRow } from "./ListRow";
import { RolePicker } from "./RolePicker";

/**
 * The picker shows a chosen role at once; once the answer has come and the list
 * has been read again, it shows the role the list holds, so a refused change
 * does not leave a role on screen that the member does not have.
 */
function useRoleChange(member: Member) {
  const update = useUpdate<Member, { role: string }>();
  const [chosen, setChosen] = useState<string | null>(null);
  const latest = useRef(0);
  const choose = (role: string) => {
    const attempt = ++latest.current;
    setChosen(role);
    update.mutate(
      { resource: "members", id: member.id, values: { role } },
      { onSettled: () => attempt === latest.current && setChosen(null) },
    );
  };
  return { shown: chosen ?? member.role, choose };
}

export function MemberRow({ member }: { member: Member }) {
  const { shown, choose } = useRoleChange(member);
  const remove = useDelete();
  const [asking, setAsking] = useState(false);

  const actions = member.isOwner ? (
    <Tooltip text="Owner">
      <Button variant="ghost" size="icon" aria-label="Owner">
        <Crown className="text-yellow-500" />
      </Button>
    </Tooltip>
  ) : (
    <>
      <RolePicker role={shown} onChoose={choose} memberName={member.fullName} />
      <Tooltip text="Remove">
        <Button variant="ghost" size="icon" aria-label={`Remove ${member.fullName}`} onClick={() => setAsking(true)}>
          <X />
        </Button>
      </Tooltip>
      <ConfirmDialog
        open={asking}
        onOpenChange={setAsking}
        title="Revoke access"
        description={
          <>
            The access for member <strong>{member.fullName}</strong> will be permanently revoked from this organization,
            are you sure you want to continue?
          </>
        }
        confirmLabel="Yes, revoke"
        onConfirm={() => remove.mutate({ resource: "members", id: member.id })}
      />
    </>
  );

  return <ListRow avatarName={member.fullName} title={member.fullName} subtitle={member.email} actions={actions} />;
}
