#include "bridge/open_url_policy.h"

#include <array>

namespace tamiro::bridge {
namespace {

bool isWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// The rule is the pattern ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+ spelled
// out by hand: a regex engine that recurses per character would overflow the
// stack on a long enough address.
bool isOpenablePath(std::string_view path) {
  static constexpr std::array<std::string_view, 4> kPrefixes{"mailto:", "tel:", "http://", "https://"};
  for (const auto prefix : kPrefixes) {
    if (!path.starts_with(prefix) || path.size() < prefix.size() + 2) continue;
    const char first = path[prefix.size()];
    const char next = path[prefix.size() + 1];
    if (isWordCharacter(first) && next != '\n' && next != '\r') return true;
  }
  return false;
}

}  // namespace tamiro::bridge
