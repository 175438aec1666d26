#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tamiro::app {

// Light or dark: what the window shows before the page has drawn anything, so
// that a dark start never flashes light (and a light one never flashes dark).
enum class Appearance { Light, Dark };

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The key under which the client keeps its theme: "light", "dark" or "system".
inline constexpr std::string_view kThemeStorageKey = "app-theme";

// The client's rule: nothing stored or an unknown word is light; "system"
// follows the desktop's preference.
Appearance startAppearance(std::optional<std::string_view> storedTheme, bool desktopPrefersDark);

// The page's background colour in that appearance.
Rgb backgroundOf(Appearance appearance);

// The name of the file in which the web view keeps an origin's local storage,
// "tamiro-app://localhost" -> "tamiro-app_localhost_0.localstorage".
std::string localStorageFileName(std::string_view origin);

// A stored value as the web view writes it (UTF-16, little-endian) read as
// text; nullopt for anything but printable ASCII, which every theme word is.
std::optional<std::string> storedAsciiText(std::span<const std::byte> value);

}  // namespace tamiro::app
