import { Building2, Check, ChevronsUpDown } from "lucide-react";
import { useList } from "@/core/data/use-list";
import { useChangeOrganization } from "@/core/organizations/use-change-organization";
import { SignInStore } from "@/core/sign-in-store";
import { Menu, MenuContent, MenuItem, MenuLabel, MenuTrigger } from "@/ui/Menu";
import { SidebarMenu, SidebarMenuButton, SidebarMenuItem } from "@/ui/sidebar/Sidebar";
import { useSidebar } from "@/ui/sidebar/SidebarProvider";

interface Organization {
  id: string;
  name: string;
}

// Enough for every organization a person belongs to in practice, in one read.
const ORGANIZATION_PAGE = { current: 1, pageSize: 100 };

/**
 * The current organization at the top of the sidebar. With more than one, it
 * opens the list; choosing another makes it current and lands on its projects.
 */
export function OrganizationSwitcher() {
  const { data } = useList<Organization>({ resource: "tenants", pagination: ORGANIZATION_PAGE });
  const { isMobile } = useSidebar();
  const changeOrganization = useChangeOrganization();
  const organizations = data?.data ?? [];
  const currentId = SignInStore.getTenantId();
  const current = organizations.find((organization) => String(organization.id) === currentId);
  if (!current) return null;

  const label = (
    <>
      <Building2 />
      <span className="truncate font-semibold" data-testid="current-organization">
        {current.name}
      </span>
    </>
  );
  if (organizations.length < 2) {
    return (
      <SidebarMenu>
        <SidebarMenuItem>
          <div className="flex h-8 items-center gap-2 px-2 text-sm [&>svg]:size-4 [&>svg]:shrink-0 group-data-[collapsible=icon]:justify-center [&>span]:group-data-[collapsible=icon]:hidden">
            {label}
          </div>
        </SidebarMenuItem>
      </SidebarMenu>
    );
  }

  return (
    <SidebarMenu>
      <SidebarMenuItem>
        <Menu>
          <MenuTrigger asChild>
            <SidebarMenuButton
              tooltip={current.name}
              // Begins with the name it shows, so a spoken "click <name>" finds it too.
              aria-label={`${current.name}, switch organization`}
              className="data-[state=open]:bg-sidebar-accent"
            >
              {label}
              <ChevronsUpDown className="ml-auto" />
            </SidebarMenuButton>
          </MenuTrigger>
          <MenuContent side={isMobile ? "bottom" : "right"} align="start" className="min-w-56">
            <MenuLabel className="text-xs text-muted-foreground">Organizations</MenuLabel>
            {organizations.map((organization) => {
              const isCurrent = organization === current;
              return (
                <MenuItem
                  key={organization.id}
                  aria-current={isCurrent || undefined}
                  onSelect={() => (isCurrent ? undefined : changeOrganization(String(organization.id), "/projects"))}
                >
                  <span className="truncate">{organization.name}</span>
                  {isCurrent ? <Check className="ml-auto" aria-label="Current organization" /> : null}
                </MenuItem>
              );
            })}
          </MenuContent>
        </Menu>
      </SidebarMenuItem>
    </SidebarMenu>
  );
}
