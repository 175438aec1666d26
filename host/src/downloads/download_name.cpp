#include "downloads/download_name.h"

#include <cstdint>
#include <optional>

#include "app/in_process_origin.h"

namespace tamiro::downloads {
namespace {

// Leaves room for " (9999)" within the 255 bytes most file systems allow.
constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kMaxExtensionBytes = 16;
constexpr char kReplacement = '_';

struct CodePoint {
  char32_t value;
  std::size_t length;
};

// The UTF-8 sequence at the start of `text`, or nothing when it is broken
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<CodePoint> decodeOne(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return CodePoint{lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  if ((lead & 0xe0) == 0xc0) {
    length = 2;
    value = lead & 0x1f;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3;
    value = lead & 0x0f;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xc0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3f);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return std::nullopt;
  return CodePoint{value, length};
}

// Characters that may not stand in a file name, or that would make it read
// differently from how it is stored (a right-to-left override makes a name
// ending in ".exe" look like one ending in ".png").
bool isRefused(char32_t c) {
  return c < 0x20 || c == 0x7f || c == '/' || c == '\\' || (c >= 0x80 && c < 0xa0) || c == 0x061c || c == 0x200e ||
         c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// The longest start of `text` of at most `bytes` bytes that ends between two characters.
std::string_view cutAt(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
  return text.substr(0, end);
}

// Where the extension starts (its dot), or npos when the name has none.
std::size_t extensionStart(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view::npos : dot;
}

}  // namespace

std::string safeDownloadName(std::string_view suggested) {
  std::string name;
  for (std::size_t at = 0; at < suggested.size();) {
    const auto point = decodeOne(suggested.substr(at));
    if (!point || isRefused(point->value)) {
      name += kReplacement;
      at += point ? point->length : 1;
      continue;
    }
    name.append(suggested.substr(at, point->length));
    at += point->length;
  }
  const std::size_t first = name.find_first_not_of(". ");
  name = first == std::string::npos ? std::string() : name.substr(first);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return "download";
  if (name.size() <= kMaxNameBytes) return name;

  const std::size_t dot = extensionStart(name);
  const std::string_view extension =
      dot != std::string::npos && name.size() - dot <= kMaxExtensionBytes ? std::string_view(name).substr(dot) : "";
  const std::string_view stem = std::string_view(name).substr(0, name.size() - extension.size());
  return std::string(cutAt(stem, kMaxNameBytes - extension.size())) + std::string(extension);
}

std::string numberedName(std::string_view name, unsigned number) {
  if (number == 0) return std::string(name);
  const std::size_t dot = extensionStart(name);
  const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
  return std::string(stem) + " (" + std::to_string(number) + ")" + std::string(extension);
}

bool isOwnDownload(std::string_view uri, std::string_view allowedOrigin) {
  return app::isObjectOfOrigin(uri, allowedOrigin) || app::isWithinOrigin(uri, allowedOrigin);
}

}  // namespace tamiro::downloads
