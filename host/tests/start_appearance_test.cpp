/*
 * Checks how the start appearance is chosen, how an origin maps to its storage file name and how
 * stored text is decoded. The functions are called directly with literal inputs, and a small
 * helper turns literals into the UTF-16 bytes the decoder takes.
 */
#include "app/start_appearance.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamiro::app {
namespace {

// Puts the low byte of each unit first, so "dark" becomes 64 00 61 00 72 00 6b 00 whatever the
// byte order of the machine.
std::vector<std::byte> utf16(std::u16string_view text) {
  std::vector<std::byte> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::byte>(unit & 0xff));
    bytes.push_back(static_cast<std::byte>(unit >> 8));
  }
  return bytes;
}

TEST(StartAppearance, FollowsTheStoredThemeAndTheDesktopOnlyForSystem) {
  struct Case {
    std::optional<std::string_view> stored;
    bool desktopDark;
    Appearance expected;
  };
  // The desktop counts for "system" alone; an absent, empty or differently cased value gives Light
  // even when it is dark.
  const Case cases[] = {
      {std::nullopt, false, Appearance::Light}, {std::nullopt, true, Appearance::Light},
      {"light", true, Appearance::Light},       {"dark", false, Appearance::Dark},
      {"system", true, Appearance::Dark},       {"system", false, Appearance::Light},
      {"Dark", true, Appearance::Light},        {"", true, Appearance::Light},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(startAppearance(c.stored, c.desktopDark), c.expected)
        << (c.stored ? std::string(*c.stored) : "nothing") << " with a dark desktop " << c.desktopDark;
  }
  EXPECT_EQ(backgroundOf(Appearance::Light), (Rgb{255, 255, 255}));
  EXPECT_EQ(backgroundOf(Appearance::Dark), (Rgb{0, 0, 0}));
}

TEST(StartAppearance, NamesTheOriginsStorageFileAsTheWebViewDoes) {
  EXPECT_EQ(localStorageFileName("tamiro-app://localhost"), "tamiro-app_localhost_0.localstorage");
  EXPECT_EQ(localStorageFileName("http://localhost:5173/"), "http_localhost:5173_0.localstorage");
}

TEST(StartAppearance, ReadsStoredTextOnlyWhenItIsPlainAscii) {
  EXPECT_EQ(storedAsciiText(utf16(u"dark")), "dark");
  EXPECT_EQ(storedAsciiText(utf16(u"")), "");
  EXPECT_EQ(storedAsciiText(utf16(u"d\u00e4rk")), std::nullopt);
  EXPECT_EQ(storedAsciiText(utf16(u"da\nrk")), std::nullopt);
  auto odd = utf16(u"dark");
  // Seven bytes leave half a unit at the end, which must refuse the whole text rather than yield
  // "dar".
  odd.pop_back();
  EXPECT_EQ(storedAsciiText(odd), std::nullopt);
}

}  // namespace
}  // namespace tamiro::app
