// The URL-protocol registration under the current user's classes key, written
// through any RegistryWriter: the real registry on Windows, memory in tests.
#include "platform/scheme_registration.h"

namespace tamiro::platform {

Result<void> InMemoryRegistry::setString(const std::string& key, const std::string& valueName,
                                         const std::string& data) {
  values[{key, valueName}] = data;
  return {};
}

Result<void> registerSchemeInRegistry(RegistryWriter& registry, const std::string& scheme,
                                      const std::string& identifier, const std::string& executable) {
  const std::string key = "Software\\Classes\\" + scheme;
  const std::pair<std::string, std::pair<std::string, std::string>> table[] = {
      {key, {"", "URL:" + identifier + " protocol"}},
      {key, {"URL Protocol", ""}},
      {key + "\\DefaultIcon", {"", executable + ",0"}},
      {key + "\\shell\\open\\command", {"", "\"" + executable + "\" \"%1\""}},
  };
  for (const auto& [path, value] : table) {
    if (auto set = registry.setString(path, value.first, value.second); !set) return set;
  }
  return {};
}

}  // namespace tamiro::platform
