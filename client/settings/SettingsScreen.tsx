import type { ReactNode } from "react";
import type { LucideIcon } from "lucide-react";
import { PageBody, PageFrame, PageHeader } from "@/ui/PageFrame";
import {
  Sidebar,
  SidebarContent,
  SidebarGroup,
  SidebarGroupContent,
  SidebarMenu,
  SidebarMenuButton,
  SidebarMenuItem,
} from "@/ui/sidebar/Sidebar";

export interface SettingsSection<Key extends string> {
  key: Key;
  label: string;
  Icon: LucideIcon;
}

/** A settings page: the header with the back button, the section list at the left, the chosen section at the right. */
export function SettingsScreen<Key extends string>({
  title,
  sections,
  chosen,
  onChoose,
  children,
}: {
  title: string;
  sections: readonly SettingsSection<Key>[];
  chosen: Key;
  onChoose: (key: Key) => void;
  children: ReactNode;
}) {
  return (
    <PageFrame>
      <PageHeader title={title} showBackButton />
      <div className="flex min-h-0 flex-1">
        <Sidebar collapsible="none" className="border-r" aria-label={`${title} sections`}>
          <SidebarContent>
            <SidebarGroup>
              <SidebarGroupContent>
                <SidebarMenu>
                  {sections.map(({ key, label, Icon }) => (
                    <SidebarMenuItem key={key}>
                      <SidebarMenuButton isActive={key === chosen} onClick={() => onChoose(key)}>
                        <Icon />
                        <span>{label}</span>
                      </SidebarMenuButton>
                    </SidebarMenuItem>
                  ))}
                </SidebarMenu>
              </SidebarGroupContent>
            </SidebarGroup>
          </SidebarContent>
        </Sidebar>
        <PageBody hasPadding containerized>
          {children}
        </PageBody>
      </div>
    </PageFrame>
  );
}
