#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamiro::validation {

bool isEmail(std::string_view text);

// Messages of every broken password rule, in rule order; empty when fine.
std::vector<std::string> passwordProblems(std::string_view password);

size_t codePoints(std::string_view utf8);
size_t utf16Units(std::string_view utf8);

// Length of the text a reader sees in an HTML fragment: tags dropped,
// character references counted as one character.
size_t plainTextLength(std::string_view html);

std::string lowerAscii(std::string_view text);

}  // namespace tamiro::validation
