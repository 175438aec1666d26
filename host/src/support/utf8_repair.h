#pragma once

#include <string>
#include <string_view>

namespace tamiro {

// Copies `bytes`, replacing every byte that does not start a well-formed UTF-8
// sequence (overlong forms, surrogates and NUL included) with U+FFFD.
std::string repairUtf8(std::string_view bytes);

}  // namespace tamiro
