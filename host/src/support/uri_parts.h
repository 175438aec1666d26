#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamiro {

// The parts of an absolute URI (RFC 3986) that the host's rules look at.
struct UriParts {
  std::string scheme;                   // as written
  std::optional<std::string> userInfo;  // present when the authority has "@"
  std::optional<std::string> host;      // present when there is an authority ("//"); IPv6 without brackets
  std::optional<std::string> port;      // digits only
};

// Splits `text` into its parts, or nothing when it is not an absolute URI:
// no scheme, a control character or space, a "%" without two hex digits, or
// an authority whose host or port is malformed.
std::optional<UriParts> parseAbsoluteUri(std::string_view text);

std::string asciiLower(std::string_view text);

}  // namespace tamiro
