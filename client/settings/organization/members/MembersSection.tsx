import { Tabs } from "radix-ui";
import { Card, CardContent, CardHeader, CardTitle } from "@/ui/Card";
import type { Invite, Member } from "../records";
import { InvitationRow } from "./InvitationRow";
import { InviteDialog } from "./InviteDialog";
import { MemberRow } from "./MemberRow";
import { PagedList } from "./PagedList";

const tabClasses =
  "rounded-md px-3 py-1 text-sm font-medium text-muted-foreground data-[state=active]:bg-background " +
  "data-[state=active]:text-foreground data-[state=active]:shadow";

/** Who is in the organization and who is invited, with the invitation dialog. */
export function MembersSection() {
  return (
    <Card>
      <Tabs.Root defaultValue="members">
        <CardHeader className="flex-row items-center justify-between gap-4">
          <CardTitle className="text-lg">Members</CardTitle>
          <div className="flex items-center gap-2">
            <Tabs.List aria-label="Lists" className="flex rounded-lg bg-muted p-1">
              <Tabs.Trigger value="members" className={tabClasses}>
                Members
              </Tabs.Trigger>
              <Tabs.Trigger value="invites" className={tabClasses}>
                Pending Invites
              </Tabs.Trigger>
            </Tabs.List>
            <InviteDialog />
          </div>
        </CardHeader>
        <CardContent>
          <Tabs.Content value="members">
            <PagedList<Member>
              resource="members"
              label="members"
              emptyText="No members"
              row={(member) => <MemberRow key={member.id} member={member} />}
            />
          </Tabs.Content>
          <Tabs.Content value="invites">
            <PagedList<Invite>
              resource="invites"
              label="invites"
              emptyText="No pending invites"
              row={(invite) => <InvitationRow key={invite.receiver} invite={invite} />}
            />
          </Tabs.Content>
        </CardContent>
      </Tabs.Root>
    </Card>
  );
}
