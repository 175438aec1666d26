#pragma once

#include <string>
#include <string_view>

namespace tamiro::assets {

// Decodes %XX escapes. A "%" not followed by two hex digits stays as it is, and
// byte sequences that are not UTF-8 become U+FFFD: a request path is never
// rejected for its spelling.
std::string percentDecodeLossy(std::string_view text);

}  // namespace tamiro::assets
