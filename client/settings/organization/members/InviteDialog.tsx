import { useState } from "react";
import { Controller } from "react-hook-form";
import { UserPlus } from "lucide-react";
import { useCreate } from "@/core/data/use-create";
import { Button } from "@/ui/Button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle, DialogTrigger } from "@/ui/Dialog";
import { FormField, fieldInputProps } from "@/ui/FormField";
import { TagInput } from "@/ui/tags/TagInput";
import { useValidatedForm } from "@/ui/use-validated-form";
import { inviteSchema, type InviteValues } from "./invite-form";
import { UnreachableAlert } from "@/core/connection/UnreachableAlert";

/**
 * The form lives inside the dialog's content, so every close empties it. It closes
 * on success only: a refused sending keeps the addresses for another try.
 */
function InviteForm({ onSent }: { onSent: () => void }) {
  const form = useValidatedForm<InviteValues>(inviteSchema, { emails: [] });
  const create = useCreate();
  const send = form.handleSubmit((values) =>
    create.mutate({ resource: "invites", values, showsUnreachable: true }, { onSuccess: onSent }),
  );
  return (
    <form noValidate onSubmit={send} className="grid gap-4">
      <Controller
        control={form.control}
        name="emails"
        render={({ field, fieldState }) => (
          <FormField id="invite-emails" label="Emails" error={fieldState.error?.message}>
            <TagInput
              {...fieldInputProps("invite-emails", fieldState.error?.message)}
              inline
              placeholder=""
              value={field.value}
              onChange={field.onChange}
            />
          </FormField>
        )}
      />
      <UnreachableAlert error={create.error} />
      <Button type="submit" busy={create.isPending} className="justify-self-end">
        Send invites
      </Button>
    </form>
  );
}

export function InviteDialog() {
  const [open, setOpen] = useState(false);
  return (
    <Dialog open={open} onOpenChange={setOpen}>
      <DialogTrigger asChild>
        <Button size="sm">
          <UserPlus />
          Invite
        </Button>
      </DialogTrigger>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>Invite new members</DialogTitle>
          <DialogDescription>
            Using the below input you can invite one or more members to the current organization. These members can then
            join using the invite link from the email they received by us.
          </DialogDescription>
        </DialogHeader>
        <InviteForm onSent={() => setOpen(false)} />
      </DialogContent>
    </Dialog>
  );
}
