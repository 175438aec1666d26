import { useState } from "react";
import { CanAccess } from "@/core/access/CanAccess";
import { useDelete } from "@/core/data/use-delete";
import { useChangeOrganization } from "@/core/organizations/use-change-organization";
import { Button } from "@/ui/Button";
import { ConfirmDialog } from "@/ui/ConfirmDialog";
import { DangerZoneCard } from "../../DangerZoneCard";

/**
 * The danger zone of the organization, for those who may delete it. After the
 * deletion the stored organization is forgotten and "/" lets the organization
 * guard choose the next one (or onboarding when none is left).
 */
export function DeleteOrganization({ tenantId }: { tenantId: string | undefined }) {
  const [asking, setAsking] = useState(false);
  const remove = useDelete();
  const changeOrganization = useChangeOrganization();

  const confirm = () => {
    if (!tenantId) return;
    remove.mutate({ resource: "tenants", id: tenantId }, { onSuccess: () => changeOrganization(null, "/") });
  };

  return (
    <CanAccess resource="tenant" action="delete">
      <DangerZoneCard
        what="Delete this organization"
        consequence="Permanently delete the current organization and all of its contents"
        action={
          <Button variant="destructive" onClick={() => setAsking(true)}>
            Delete
          </Button>
        }
      />
      <ConfirmDialog
        open={asking}
        onOpenChange={setAsking}
        title="Are you absolutely sure?"
        description="This action cannot be undone. This will permanently delete this organization and remove all of the related data from our servers."
        onConfirm={confirm}
      />
    </CanAccess>
  );
}
