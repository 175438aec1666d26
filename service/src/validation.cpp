/*
 * Checks and measures user-supplied text: address shape, length limits, password rules and the
 * visible length of HTML. Every count rests on one lenient UTF-8 walk, so malformed input still
 * yields a length instead of an error. Rule checks gather messages rather than stopping at the
 * first, which lets a caller report all of them together.
 */
#include "validation.h"

#include <map>
#include <regex>

namespace tamiro::validation {
namespace {

// Decodes UTF-8 leniently: a malformed byte counts as one character.
template <typename F>
void forEachCodePoint(std::string_view text, F&& visit) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    uint32_t cp = c;
    if (c >= 0xF0 && c < 0xF8)
      length = 4, cp = c & 0x07;
    else if (c >= 0xE0)
      length = 3, cp = c & 0x0F;
    else if (c >= 0xC0)
      length = 2, cp = c & 0x1F;
    // Stray continuation bytes, bytes from 0xF8 up (which took the three-byte branch above) and
    // sequences cut off by the end fall back to one byte, so the walk advances and stays in
    // bounds.
    if (c >= 0xF8 || (c >= 0x80 && c < 0xC0) || i + length > text.size()) {
      length = 1;
      cp = c;
    } else {
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    visit(cp);
    i += length;
  }
}

}  // namespace

bool isEmail(std::string_view text) {
  if (text.empty() || text.size() > 320) return false;
  // Compiled once, on first use. The lookaheads refuse a leading dot and two dots in a row
  // anywhere in the address.
  static const std::regex kPattern(
      R"(^(?!\.)(?!.*\.\.)([A-Z0-9_'+\-\.]*)[A-Z0-9_+-]@([A-Z0-9][A-Z0-9\-]*\.)+[A-Z]{2,}$)",
      std::regex::ECMAScript | std::regex::icase);
  return std::regex_match(text.begin(), text.end(), kPattern);
}

void checkMaxLength(std::vector<std::string>& errors, std::string_view text, size_t max, const std::string& label) {
  // Bytes are never fewer than code points, so a text within the limit in bytes needs no decoding.
  if (text.size() > max && codePoints(text) > max) {
    errors.push_back(label + " must be at most " + std::to_string(max) + " characters.");
  }
}

size_t codePoints(std::string_view utf8) {
  size_t count = 0;
  forEachCodePoint(utf8, [&](uint32_t) { ++count; });
  return count;
}

size_t utf16Units(std::string_view utf8) {
  size_t count = 0;
  // Code points from 0x10000 up take a surrogate pair: U+1F600 is one code point but two units.
  forEachCodePoint(utf8, [&](uint32_t cp) { count += cp >= 0x10000 ? 2 : 1; });
  return count;
}

std::vector<std::string> passwordProblems(std::string_view password) {
  std::vector<std::string> problems;
  const size_t length = utf16Units(password);
  if (length < 12) problems.emplace_back("Password length must be at least 12 characters.");
  if (length > 128) problems.emplace_back("Password length must not exceed 128 characters.");
  bool upper = false, lower = false, digit = false, special = false;
  std::map<uint32_t, int> occurrences;
  int most = 0;
  forEachCodePoint(password, [&](uint32_t cp) {
    upper |= cp >= 'A' && cp <= 'Z';
    lower |= cp >= 'a' && cp <= 'z';
    digit |= cp >= '0' && cp <= '9';
    special |= cp == '!' || cp == '?' || cp == '@' || cp == '$';
    // Counted per exact code point, so 'a' and 'A' are separate; six of one pass, a seventh fails.
    most = std::max(most, ++occurrences[cp]);
  });
  if (!upper) problems.emplace_back("Password must contain at least one uppercase letter.");
  if (!lower) problems.emplace_back("Password must contain at least one lowercase letter.");
  if (!digit) problems.emplace_back("Password must contain at least one number.");
  if (!special) problems.emplace_back("Password must contain at least one (!?@$).");
  if (most > 6) problems.emplace_back("Your password cannot contain more than 6 duplicate characters.");
  return problems;
}

size_t plainTextLength(std::string_view html) {
  std::string text;
  bool inTag = false;
  for (size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (inTag) {
      inTag = c != '>';
    } else if (c == '<') {
      inTag = true;
    } else if (c == '&') {
      const size_t end = html.find(';', i);
      // For "&amp;" the distance is 4, so the loop jumps to the semicolon and counts one
      // character. Without a semicolon within 10, only the ampersand is replaced and the text
      // after it is counted normally.
      if (end != std::string_view::npos && end - i <= 10) i = end;
      text.push_back('x');
    } else {
      text.push_back(c);
    }
  }
  return codePoints(text);
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only A to Z change, whatever the locale; bytes of multi-byte characters stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace tamiro::validation
