import { useState } from "react";
import { Settings, Users } from "lucide-react";
import { SettingsScreen, type SettingsSection } from "../SettingsScreen";
import { GeneralSection } from "./general/GeneralSection";
import { MembersSection } from "./members/MembersSection";

type OrganizationSectionKey = "general" | "members";

const SECTIONS: readonly SettingsSection<OrganizationSectionKey>[] = [
  { key: "general", label: "General", Icon: Settings },
  { key: "members", label: "Members", Icon: Users },
];

/** The current organization: its name and deletion, its members, roles and invitations. */
export function OrganizationSettingsPage() {
  const [section, setSection] = useState<OrganizationSectionKey>("general");
  return (
    <SettingsScreen title="Organization" sections={SECTIONS} chosen={section} onChoose={setSection}>
      {section === "general" ? <GeneralSection /> : <MembersSection />}
    </SettingsScreen>
  );
}
