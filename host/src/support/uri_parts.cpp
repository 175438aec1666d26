/*
 * Splits an absolute URI by hand, from left to right: the whole text is screened for forbidden
 * characters first, then the scheme is cut at the first colon, and an authority is taken apart
 * when "//" follows. Within the authority the order is user info, host, port, each step shortening
 * the view that the next one reads. The path, query and fragment take part in the character check
 * but are not returned.
 */
#include "support/uri_parts.h"

#include <algorithm>
#include <cctype>

namespace tamiro {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The first colon of a text need not end a scheme: "1a:b" fails here because a scheme must begin
// with a letter, while "a1+b" passes.
bool isValidScheme(std::string_view scheme) {
  if (scheme.empty() || !isAlpha(scheme.front())) return false;
  return std::ranges::all_of(scheme,
                             [](char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; });
}

bool hasOnlyUriCharacters(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Bytes from 0x80 up pass this check, so unescaped non-ASCII text is accepted.
    if (c <= 0x20 || c == 0x7F) return false;
    // The length test comes first so that "%4" at the end is refused without reading past the
    // view.
    if (c == '%' && (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))) return false;
  }
  return true;
}

// A backslash is refused too, since browsers read it as a slash and would see a shorter host than
// this parser.
bool isValidRegName(std::string_view host) {
  return std::ranges::none_of(
      host, [](char c) { return c == '[' || c == ']' || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\'; });
}

}  // namespace

// The cast is needed because tolower is undefined for negative values, which bytes from 0x80 up
// have where char is signed.
std::string asciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::optional<UriParts> parseAbsoluteUri(std::string_view text) {
  if (!hasOnlyUriCharacters(text)) return std::nullopt;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || !isValidScheme(text.substr(0, colon))) return std::nullopt;
  UriParts parts{std::string(text.substr(0, colon)), std::nullopt, std::nullopt, std::nullopt};
  std::string_view rest = text.substr(colon + 1);
  // Without "//" there is no authority, so "mailto:a@b" yields the scheme alone and its "@" is not
  // taken for user info.
  if (!rest.starts_with("//")) return parts;

  // In "//user@host:8080/x" the search finds the slash at 16, giving 14 characters. With no
  // delimiter, npos - 2 is still huge and substr stops at the end.
  std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
  // The last "@" divides, so "a@b@c" has user info "a@b" and host "c".
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    parts.userInfo = std::string(authority.substr(0, at));
    authority.remove_prefix(at + 1);
  }
  std::string_view hostPort = authority;
  // An IPv6 literal contains colons itself, so its closing bracket has to be found before looking
  // for a port.
  if (hostPort.starts_with('[')) {
    const std::size_t close = hostPort.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view literal = hostPort.substr(1, close - 1);
    if (literal.empty() || !std::ranges::all_of(literal, [](char c) { return isHex(c) || c == ':' || c == '.'; })) {
      return std::nullopt;
    }
    parts.host = std::string(literal);
    hostPort.remove_prefix(close + 1);
    if (!hostPort.empty() && !hostPort.starts_with(':')) return std::nullopt;
  } else {
    const std::size_t portColon = hostPort.find(':');
    parts.host = std::string(hostPort.substr(0, portColon));
    if (!isValidRegName(*parts.host)) return std::nullopt;
    hostPort = portColon == std::string_view::npos ? std::string_view() : hostPort.substr(portColon);
  }
  if (hostPort.starts_with(':')) {
    const std::string_view port = hostPort.substr(1);
    // The length test also keeps stoul from overflowing, and the empty test keeps it from
    // throwing. "65535" passes, "65536" does not, and "host:" counts as having no port.
    if (!std::ranges::all_of(port, isDigit) || port.size() > 5 ||
        (!port.empty() && std::stoul(std::string(port)) > 65535)) {
      return std::nullopt;
    }
    if (!port.empty()) parts.port = std::string(port);
  }
  return parts;
}

}  // namespace tamiro
