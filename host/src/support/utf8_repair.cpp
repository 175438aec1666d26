/*
 * Walks the input once, copying well-formed UTF-8 sequences whole and putting U+FFFD in place of a
 * byte that starts none. After a bad byte the scan moves on by just one, so a valid character
 * right behind it survives.
 */
#include "support/utf8_repair.h"

#include <cstddef>
#include <cstdint>

namespace tamiro {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `at`, or 0 when there is none.
std::size_t sequenceLength(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[at + i]); };
  const std::uint8_t lead = byte(0);
  // Zero is the answer for "malformed", so NUL is reported the same way and gets replaced.
  if (lead == 0) return 0;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  std::uint32_t smallest = 0;
  // The lead byte gives the length, its payload bits and the smallest code point that needs that
  // length; E2 82 AC builds up 0x2, 0x82, 0x20AC.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1Fu, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0Fu, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07u, smallest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // C0 80 decodes to 0, below 0x80, so this overlong form is refused.
  if (codePoint < smallest || surrogate || codePoint > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string repairUtf8(std::string_view bytes) {
  std::string repaired;
  // The result can outgrow this reservation, as one bad byte becomes three.
  repaired.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = sequenceLength(bytes, at);
    if (length == 0) {
      repaired += kReplacement;
      ++at;
    } else {
      repaired.append(bytes.substr(at, length));
      at += length;
    }
  }
  return repaired;
}

}  // namespace tamiro
