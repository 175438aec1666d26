#include "bridge/open_url_policy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "assets/percent_decoding.h"

namespace tamiro::bridge {
namespace {

constexpr std::string_view kMailPrefix = "mailto:";

bool isWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Some mail programs attach the file a mail link names ("attach=/etc/passwd",
// "attachment=…"), so a page could send the user's files away. Such fields are
// refused in any spelling: any letter case, percent-encoded, plural.
bool namesAnAttachment(std::string_view mailLink) {
  const auto query = mailLink.find('?');
  if (query == std::string_view::npos) return false;
  std::string_view fields = mailLink.substr(query + 1);
  while (!fields.empty()) {
    const auto end = fields.find('&');
    const std::string_view field = fields.substr(0, end);
    std::string name = assets::percentDecodeLossy(field.substr(0, field.find('=')));
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto first = name.find_first_not_of(" \t");
    if (first != std::string::npos && name.compare(first, 6, "attach") == 0) return true;
    if (end == std::string_view::npos) break;
    fields.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

// The rule is the pattern ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+ spelled
// out by hand: a regex engine that recurses per character would overflow the
// stack on a long enough address.
bool isOpenablePath(std::string_view path) {
  static constexpr std::array<std::string_view, 4> kPrefixes{kMailPrefix, "tel:", "http://", "https://"};
  for (const auto prefix : kPrefixes) {
    if (!path.starts_with(prefix) || path.size() < prefix.size() + 2) continue;
    const char first = path[prefix.size()];
    const char next = path[prefix.size() + 1];
    if (!isWordCharacter(first) || next == '\n' || next == '\r') continue;
    return prefix != kMailPrefix || !namesAnAttachment(path);
  }
  return false;
}

}  // namespace tamiro::bridge
