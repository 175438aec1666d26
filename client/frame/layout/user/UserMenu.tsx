import { DropdownMenu } from "radix-ui";
import { useNavigate } from "react-router";
import { Bell, ChevronsUpDown, CreditCard, LogOut, Settings } from "lucide-react";
import { useGetIdentity } from "../../auth/use-get-identity";
import { useLogout } from "../../auth/use-logout";
import { cx } from "../../ui/cx";
import { SidebarMenu, SidebarMenuButton, SidebarMenuItem } from "../sidebar/sidebar-parts";
import { useSidebar } from "../sidebar/SidebarProvider";
import { UserAvatar } from "./UserAvatar";

const itemClasses =
  "relative flex cursor-default select-none items-center gap-2 rounded-sm px-2 py-1.5 text-sm outline-none " +
  "focus:bg-accent focus:text-accent-foreground data-[disabled]:pointer-events-none data-[disabled]:opacity-50 [&>svg]:size-4 [&>svg]:shrink-0";

function PersonLabel({ fullName, email }: { fullName: string; email: string }) {
  return (
    <div className="grid flex-1 text-left text-sm leading-tight">
      <span className="truncate font-semibold">{fullName}</span>
      <span className="truncate text-xs">{email}</span>
    </div>
  );
}

/** The signed-in person at the sidebar's foot, with the account entries; nothing until the identity is read. */
export function UserMenu() {
  const { data: identity } = useGetIdentity();
  const { isMobile } = useSidebar();
  const navigate = useNavigate();
  const logout = useLogout();
  if (!identity) return null;

  const fullName = `${identity.firstName} ${identity.lastName}`;
  return (
    <SidebarMenu>
      <SidebarMenuItem>
        <DropdownMenu.Root>
          <DropdownMenu.Trigger asChild>
            <SidebarMenuButton size="lg" data-testid="user-menu-trigger" className="data-[state=open]:bg-sidebar-accent data-[state=open]:text-sidebar-accent-foreground">
              <UserAvatar name={fullName} />
              <PersonLabel fullName={fullName} email={identity.email} />
              <ChevronsUpDown className="ml-auto size-4" />
            </SidebarMenuButton>
          </DropdownMenu.Trigger>
          <DropdownMenu.Portal>
            <DropdownMenu.Content
              side={isMobile ? "bottom" : "right"}
              align="end"
              sideOffset={4}
              className={cx(
                "z-50 min-w-56 w-(--radix-dropdown-menu-trigger-width) overflow-hidden rounded-lg border bg-popover p-1 text-popover-foreground shadow-md",
              )}
            >
              <DropdownMenu.Label className="p-0 font-normal">
                <div className="flex items-center gap-2 px-1 py-1.5 text-left text-sm">
                  <UserAvatar name={fullName} />
                  <PersonLabel fullName={fullName} email={identity.email} />
                </div>
              </DropdownMenu.Label>
              <DropdownMenu.Separator className="-mx-1 my-1 h-px bg-muted" />
              <DropdownMenu.Group>
                <DropdownMenu.Item className={itemClasses} onSelect={() => navigate("/account/settings")}>
                  <Settings />
                  Settings
                </DropdownMenu.Item>
                <DropdownMenu.Item className={itemClasses}>
                  <CreditCard />
                  Billing
                </DropdownMenu.Item>
                <DropdownMenu.Item className={itemClasses}>
                  <Bell />
                  Notifications
                </DropdownMenu.Item>
              </DropdownMenu.Group>
              <DropdownMenu.Separator className="-mx-1 my-1 h-px bg-muted" />
              <DropdownMenu.Item className={cx(itemClasses, "text-destructive focus:text-destructive")} onSelect={() => logout.mutate()}>
                <LogOut />
                Log out
              </DropdownMenu.Item>
            </DropdownMenu.Content>
          </DropdownMenu.Portal>
        </DropdownMenu.Root>
      </SidebarMenuItem>
    </SidebarMenu>
  );
}
