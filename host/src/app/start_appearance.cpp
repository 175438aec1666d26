/*
 * Works out the window's first colours from the client's stored theme and the desktop's
 * preference, and holds the helpers for finding and reading that stored value: the storage file's
 * name and the decoding of its text.
 */
#include "app/start_appearance.h"

namespace tamiro::app {

Appearance startAppearance(std::optional<std::string_view> storedTheme, bool desktopPrefersDark) {
  // An empty optional equals no word, so a missing theme falls through to light.
  if (storedTheme == "dark") return Appearance::Dark;
  if (storedTheme == "system" && desktopPrefersDark) return Appearance::Dark;
  return Appearance::Light;
}

Rgb backgroundOf(Appearance appearance) { return appearance == Appearance::Dark ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; }

std::string localStorageFileName(std::string_view origin) {
  const auto separator = origin.find("://");
  // An origin without "://" is used whole, and trailing slashes are dropped before the suffix is
  // added.
  std::string name = separator == std::string_view::npos
                         ? std::string(origin)
                         : std::string(origin.substr(0, separator)) + "_" + std::string(origin.substr(separator + 3));
  while (!name.empty() && name.back() == '/') name.pop_back();
  return name + "_0.localstorage";
}

std::optional<std::string> storedAsciiText(std::span<const std::byte> value) {
  // Each UTF-16 unit takes two bytes, so an odd length cannot be whole text.
  if (value.size() % 2 != 0) return std::nullopt;
  std::string text;
  text.reserve(value.size() / 2);
  for (std::size_t i = 0; i < value.size(); i += 2) {
    const auto low = std::to_integer<unsigned char>(value[i]);
    const auto high = std::to_integer<unsigned char>(value[i + 1]);
    // The low byte comes first: 0x64 0x00 reads as "d", while a non-zero high byte lies outside
    // ASCII.
    if (high != 0 || low < 0x20 || low > 0x7e) return std::nullopt;
    text.push_back(static_cast<char>(low));
  }
  return text;
}

}  // namespace tamiro::app
