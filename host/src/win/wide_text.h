#pragma once

#include <string>
#include <string_view>

namespace tamiro::win {

// UTF-8 and the UTF-16 of Windows' wide calls; unpaired surrogates and
// invalid bytes become U+FFFD.
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

}  // namespace tamiro::win
