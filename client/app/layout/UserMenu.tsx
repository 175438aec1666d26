import { useNavigate } from "react-router";
import { Bell, ChevronsUpDown, CreditCard, LogOut, Settings } from "lucide-react";
import { useGetIdentity } from "@/core/auth/use-get-identity";
import { useLogout } from "@/core/auth/use-logout";
import { Menu, MenuContent, MenuGroup, MenuItem, MenuLabel, MenuSeparator, MenuTrigger } from "@/ui/Menu";
import { SidebarMenu, SidebarMenuButton, SidebarMenuItem } from "@/ui/sidebar/Sidebar";
import { useSidebar } from "@/ui/sidebar/SidebarProvider";
import { UserAvatar } from "@/ui/UserAvatar";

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
        <Menu>
          <MenuTrigger asChild>
            <SidebarMenuButton
              size="lg"
              data-testid="user-menu-trigger"
              className="data-[state=open]:bg-sidebar-accent data-[state=open]:text-sidebar-accent-foreground"
            >
              <UserAvatar name={fullName} />
              <PersonLabel fullName={fullName} email={identity.email} />
              <ChevronsUpDown className="ml-auto size-4" />
            </SidebarMenuButton>
          </MenuTrigger>
          <MenuContent
            side={isMobile ? "bottom" : "right"}
            align="end"
            className="w-(--radix-dropdown-menu-trigger-width) rounded-lg"
          >
            <MenuLabel className="p-0 font-normal">
              <div className="flex items-center gap-2 px-1 py-1.5 text-left text-sm">
                <UserAvatar name={fullName} />
                <PersonLabel fullName={fullName} email={identity.email} />
              </div>
            </MenuLabel>
            <MenuSeparator />
            <MenuGroup>
              <MenuItem onSelect={() => navigate("/account/settings")}>
                <Settings />
                Settings
              </MenuItem>
              <MenuItem>
                <CreditCard />
                Billing
              </MenuItem>
              <MenuItem>
                <Bell />
                Notifications
              </MenuItem>
            </MenuGroup>
            <MenuSeparator />
            <MenuItem className="text-destructive focus:text-destructive" onSelect={() => logout.mutate()}>
              <LogOut />
              Log out
            </MenuItem>
          </MenuContent>
        </Menu>
      </SidebarMenuItem>
    </SidebarMenu>
  );
}
