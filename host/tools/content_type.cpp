/*
 * Picks a content type from a file's leading bytes and its path. The extension is lowercased
 * first; unless it is svg, a matching signature decides, and otherwise the extension is looked up
 * in a fixed table. Results are views of string literals, so they stay valid for the whole run.
 */
#include "tools/content_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace tamiro::assets {
namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view signature, std::size_t offset = 0) {
  // Keeps the comparison inside the bytes: a file shorter than the signature is no match.
  if (bytes.size() < offset + signature.size()) return false;
  return std::equal(signature.begin(), signature.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

std::string_view sniff(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  if (startsWith(bytes, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
  if (startsWith(bytes, "\xff\xd8\xff"sv)) return "image/jpeg";
  if (startsWith(bytes, "GIF87a"sv) || startsWith(bytes, "GIF89a"sv)) return "image/gif";
  // RIFF is a container other formats share, and its size field fills bytes 4 to 7, so the format
  // name is checked at 8.
  if (startsWith(bytes, "RIFF"sv) && startsWith(bytes, "WEBP"sv, 8)) return "image/webp";
  // The sv suffix keeps the NULs: with a length taken from strlen this signature would be empty
  // and match every file.
  if (startsWith(bytes, "\x00\x00\x01\x00"sv)) return "image/vnd.microsoft.icon";
  if (startsWith(bytes, "%PDF-"sv)) return "application/pdf";
  if (startsWith(bytes, "wOF2"sv)) return "font/woff2";
  if (startsWith(bytes, "wOFF"sv)) return "font/woff";
  if (startsWith(bytes, "\0asm"sv)) return "application/wasm";
  return {};
}

// Keys must be lowercase to match. The count must equal the entries: a spare slot would be an
// empty pair, which matches a path without extension and returns an empty type.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kByExtension{{
    {"css", "text/css"},          {"html", "text/html"},
    {"htm", "text/html"},         {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},    {"mjs", "text/javascript"},
    {"json", "application/json"}, {"map", "application/json"},
    {"svg", "image/svg+xml"},     {"txt", "text/plain"},
    {"png", "image/png"},         {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},       {"gif", "image/gif"},
    {"webp", "image/webp"},       {"avif", "image/avif"},
    {"woff", "font/woff"},        {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},          {"otf", "font/otf"},
    {"wasm", "application/wasm"}, {"xml", "application/xml"},
    {"pdf", "application/pdf"},   {"webmanifest", "application/manifest+json"},
}};

std::string lowerExtension(std::string_view path) {
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos) return {};
  const auto slash = path.rfind('/');
  // The last dot belongs to a folder, as in "v1.2/readme", so the file has no extension.
  if (slash != std::string_view::npos && slash > dot) return {};
  std::string extension(path.substr(dot + 1));
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

std::string_view contentTypeFor(std::string_view path, std::span<const std::uint8_t> bytes) {
  const std::string extension = lowerExtension(path);
  if (extension != "svg") {
    // Content wins over the name: PNG bytes under "photo.jpg" give image/png.
    if (const auto sniffed = sniff(bytes); !sniffed.empty()) return sniffed;
  }
  for (const auto& [known, type] : kByExtension) {
    if (known == extension) return type;
  }
  return "text/html";
}

}  // namespace tamiro::assets
