// The scheme registration against the real registry of the current user.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "win/current_user_registry.h"

namespace tamiro::win {
namespace {

// A scheme of its own, so the test never touches the program's registration.
constexpr char kScheme[] = "tamiro-registry-test";

TEST(CurrentUserRegistry, WritesTheFourValuesAndRewritesThemAfterAMove) {
  CurrentUserRegistry registry;
  const std::string key = std::string("Software\\Classes\\") + kScheme;
  for (const std::string executable : {"C:\\Program Files\\Tamiro\\tamiro.exe", "D:\\moved\\t\xC3\xA4miro.exe"}) {
    ASSERT_TRUE(platform::registerSchemeInRegistry(registry, kScheme, "app.tamiro.io", executable));
    const std::pair<std::pair<std::string, std::string>, std::string> expected[] = {
        {{key, ""}, "URL:app.tamiro.io protocol"},
        {{key, "URL Protocol"}, ""},
        {{key + "\\DefaultIcon", ""}, executable + ",0"},
        {{key + "\\shell\\open\\command", ""}, "\"" + executable + "\" \"%1\""},
    };
    for (const auto& [where, data] : expected) {
      EXPECT_EQ(readCurrentUserString(where.first, where.second), data) << where.first << " " << where.second;
    }
  }
  EXPECT_EQ(readCurrentUserString(key, "missing"), std::nullopt);
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\tamiro-registry-test");
  EXPECT_EQ(readCurrentUserString(key, ""), std::nullopt);
}

}  // namespace
}  // namespace tamiro::win
