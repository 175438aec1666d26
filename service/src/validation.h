#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamiro::validation {

// Longest texts the service stores, in characters; far above what a person
// types, low enough that no record grows without bound.
constexpr size_t kMaxNameChars = 100;   // first, last and organization names
constexpr size_t kMaxTitleChars = 200;  // project and budget-request titles
constexpr size_t kMaxProjectDescriptionChars = 5000;
constexpr size_t kMaxIconChars = 100;                  // the avatar's seed; the client makes 30
constexpr size_t kMaxRequestDescriptionChars = 50000;  // plain text; markup and pictures count toward the body limit

bool isEmail(std::string_view text);

// Adds "<label> must be at most <max> characters." when `text` is longer.
void checkMaxLength(std::vector<std::string>& errors, std::string_view text, size_t max, const std::string& label);

// Messages of every broken password rule, in rule order; empty when fine.
std::vector<std::string> passwordProblems(std::string_view password);

size_t codePoints(std::string_view utf8);
size_t utf16Units(std::string_view utf8);

// Length of the text a reader sees in an HTML fragment: tags dropped,
// character references counted as one character.
size_t plainTextLength(std::string_view html);

std::string lowerAscii(std::string_view text);

}  // namespace tamiro::validation
