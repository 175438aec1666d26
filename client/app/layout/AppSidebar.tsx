import { useLocation, useNavigate } from "react-router";
import { ChevronLeft, Folder, LifeBuoy, Menu, Users } from "lucide-react";
import { openUrl } from "@/core/host-bridge";
import { SupportUrl } from "@/core/settings";
import { CanAccess } from "@/core/access/CanAccess";
import { ProductLogo } from "@/ui/ProductMark";
import { Button } from "@/ui/Button";
import {
  Sidebar,
  SidebarContent,
  SidebarFooter,
  SidebarGroup,
  SidebarGroupContent,
  SidebarHeader,
  SidebarMenu,
  SidebarMenuButton,
  SidebarMenuItem,
} from "@/ui/sidebar/Sidebar";
import { useSidebar } from "@/ui/sidebar/SidebarProvider";
import { OrganizationSwitcher } from "./OrganizationSwitcher";
import { UserMenu } from "./UserMenu";

const MAIN_NAVIGATION = [{ title: "Projects", target: "/projects", Icon: Folder }] as const;
const ORGANIZATION_SETTINGS = "/organization/settings";

function openSupport() {
  // Without a host, or when the system refuses the address, nothing visible happens.
  openUrl(SupportUrl).catch((error: unknown) => console.error("Could not open the support page", error));
}

export function AppSidebar() {
  const { state, toggleSidebar } = useSidebar();
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const collapsed = state === "collapsed";

  return (
    <Sidebar>
      <SidebarHeader className="h-12 flex-row items-center justify-between py-0 group-data-[collapsible=icon]:justify-center">
        <ProductLogo className="h-7 w-28 shrink-0 justify-center text-[11px] group-data-[collapsible=icon]:hidden" />
        <Button
          variant="ghost"
          size="icon-sm"
          aria-label="Toggle sidebar"
          data-testid="sidebar-toggle"
          onClick={toggleSidebar}
        >
          {collapsed ? <Menu /> : <ChevronLeft />}
        </Button>
      </SidebarHeader>
      <SidebarContent>
        <SidebarGroup>
          <OrganizationSwitcher />
        </SidebarGroup>
        <SidebarGroup>
          <SidebarGroupContent>
            <SidebarMenu>
              {MAIN_NAVIGATION.map(({ title, target, Icon }) => (
                <SidebarMenuItem key={target}>
                  <SidebarMenuButton tooltip={title} isActive={pathname === target} onClick={() => navigate(target)}>
                    <Icon />
                    <span>{title}</span>
                  </SidebarMenuButton>
                </SidebarMenuItem>
              ))}
            </SidebarMenu>
          </SidebarGroupContent>
        </SidebarGroup>
        <SidebarGroup className="mt-auto">
          <SidebarGroupContent>
            <SidebarMenu>
              <SidebarMenuItem>
                <SidebarMenuButton size="sm" onClick={openSupport}>
                  <LifeBuoy />
                  <span>Support</span>
                </SidebarMenuButton>
              </SidebarMenuItem>
              <CanAccess resource="tenant" action="manage">
                <SidebarMenuItem>
                  <SidebarMenuButton
                    size="sm"
                    isActive={pathname === ORGANIZATION_SETTINGS}
                    onClick={() => navigate(ORGANIZATION_SETTINGS)}
                  >
                    <Users />
                    <span>Organization</span>
                  </SidebarMenuButton>
                </SidebarMenuItem>
              </CanAccess>
            </SidebarMenu>
          </SidebarGroupContent>
        </SidebarGroup>
      </SidebarContent>
      <SidebarFooter>
        <UserMenu />
      </SidebarFooter>
    </Sidebar>
  );
}
