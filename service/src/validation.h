#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamiro::validation {

bool is_email(std::string_view text);

// Messages of every broken password rule, in rule order; empty when fine.
std::vector<std::string> password_problems(std::string_view password);

size_t code_points(std::string_view utf8);
size_t utf16_units(std::string_view utf8);

// Length of the text a reader sees in an HTML fragment: tags dropped,
// character references counted as one character.
size_t plain_text_length(std::string_view html);

std::string lower_ascii(std::string_view text);

}  // namespace tamiro::validation
