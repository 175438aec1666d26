import { useState } from "react";
import { Eye, Lock, User } from "lucide-react";
import { SettingsScreen, type SettingsSection } from "../SettingsScreen";
import { AppearanceSection } from "./AppearanceSection";
import { ProfileSection } from "./ProfileSection";
import { TwoFactorCard } from "./two-factor/TwoFactorCard";

type AccountSectionKey = "profile" | "appearance" | "security";

const SECTIONS: readonly SettingsSection<AccountSectionKey>[] = [
  { key: "profile", label: "Profile", Icon: User },
  { key: "appearance", label: "Appearance", Icon: Eye },
  { key: "security", label: "Security", Icon: Lock },
];

/** What concerns the signed-in person: profile, theme, two-factor sign-in. */
export function AccountSettingsPage() {
  const [section, setSection] = useState<AccountSectionKey>("profile");
  return (
    <SettingsScreen title="Account" sections={SECTIONS} chosen={section} onChoose={setSection}>
      {/* All stay mounted: the two-factor card keeps its state for as long as the screen shows. */}
      <div hidden={section !== "profile"}>
        <ProfileSection />
      </div>
      <div hidden={section !== "appearance"}>
        <AppearanceSection />
      </div>
      <div hidden={section !== "security"}>
        <TwoFactorCard />
      </div>
    </SettingsScreen>
  );
}
