#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/result.h"

namespace tamiro::platform {

// --- Windows: a per-user URL protocol under the current user's classes key --

// The part of the registry the registration writes to; keys are relative to
// the current user's root, an empty value name is the key's default value.
class RegistryWriter {
 public:
  virtual ~RegistryWriter() = default;
  virtual Result<void> setString(const std::string& key, const std::string& valueName, const std::string& data) = 0;
};

// Keeps the values in memory; what tests check the registration against.
class InMemoryRegistry final : public RegistryWriter {
 public:
  Result<void> setString(const std::string& key, const std::string& valueName, const std::string& data) override;
  std::map<std::pair<std::string, std::string>, std::string> values;
};

Result<void> registerSchemeInRegistry(RegistryWriter& registry, const std::string& scheme,
                                      const std::string& identifier, const std::string& executable);

// --- Linux and other freedesktop systems -------------------------------------

struct DesktopLocations {
  std::string dataHome;                     // $XDG_DATA_HOME, e.g. ~/.local/share
  std::string configHome;                   // $XDG_CONFIG_HOME, e.g. ~/.config
  std::vector<std::string> systemDataDirs;  // $XDG_DATA_DIRS, e.g. /usr/local/share, /usr/share
};

// The Exec= value that starts `executable` with the opened address.
std::string desktopExecLine(const std::string& executable);

enum class DesktopRegistration {
  // The user's own entry and default handler were written.
  PerUser,
  // An entry installed for the whole system already opens the scheme with this
  // executable: nothing was written, and an entry an earlier start had written
  // for the user was removed so that it no longer hides the installed one.
  Installed,
};

// Whether the system's entry named after `identifier` (the first one found in
// the system data folders, as desktops look it up) runs `executable` and claims
// the scheme.
bool installedEntryOpensScheme(const DesktopLocations& locations, const std::string& scheme,
                               const std::string& identifier, const std::string& executable);

// Makes the desktop open the scheme with `executable`. Unless the installed
// entry already does, writes the user's desktop entry for the program (Exec
// with the executable's absolute path and %u), makes it the default handler of
// the scheme in the user's mimeapps.list without touching other entries, and
// refreshes the desktop database when update-desktop-database exists. The
// user's entry has the installed one's name, so the menu never lists two.
Result<DesktopRegistration> registerSchemeWithDesktop(const DesktopLocations& locations, const std::string& scheme,
                                                      const std::string& identifier, const std::string& executable);

// Where this process's executable lives.
Result<std::string> currentExecutablePath();

}  // namespace tamiro::platform
