#pragma once

#include <optional>
#include <string>

#include "platform/scheme_registration.h"

namespace tamiro::win {

// The Windows registry behind RegistryWriter: string values under
// HKEY_CURRENT_USER.
class CurrentUserRegistry final : public platform::RegistryWriter {
 public:
  Result<void> setString(const std::string& key, const std::string& valueName, const std::string& data) override;
};

// A string value under HKEY_CURRENT_USER, or nothing when it is missing.
std::optional<std::string> readCurrentUserString(const std::string& key, const std::string& valueName);

}  // namespace tamiro::win
