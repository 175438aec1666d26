#include "tools/content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace tamiro::assets {
namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(ContentType, ByExtensionWhenTheBytesSayNothing) {
  const std::pair<std::string, std::string> cases[] = {
      {"/a.css", "text/css"},
      {"/a.html", "text/html"},
      {"/a.ico", "image/vnd.microsoft.icon"},
      {"/a.js", "text/javascript"},
      {"/a.mjs", "text/javascript"},
      {"/a.json", "application/json"},
      {"/a.svg", "image/svg+xml"},
      {"/a.txt", "text/plain"},
      {"/a.woff2", "font/woff2"},
      {"/A.JS", "text/javascript"},
      {"/a.unknownext", "text/html"},
      {"/no-extension", "text/html"},
      {"/dir.d/file", "text/html"},
      {"/a.", "text/html"},
      {"/.css", "text/css"},
      {"", "text/html"},
      {"/a.js/", "text/html"},
      {"/" + std::string(100000, '.') + "js", "text/javascript"},
  };
  for (const auto& [path, type] : cases) {
    EXPECT_EQ(contentTypeFor(path, bytesOf("plain text")), type) << path.substr(0, 40);
  }
}

TEST(ContentType, SignaturesWinExceptForSvg) {
  const std::string png("\x89PNG\r\n\x1a\nxxxx", 12);
  const std::pair<std::string, std::string> cases[] = {
      {"/picture.bin", "image/png"},
      {"/a.js", "image/png"},
      {"/Icon.svg", "image/svg+xml"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(contentTypeFor(path, bytesOf(png)), type) << path;

  const std::pair<std::string, std::string> signatures[] = {
      {std::string("\xff\xd8\xff\xe0", 4), "image/jpeg"},
      {"GIF89a...", "image/gif"},
      {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
      {std::string("\0\0\1\0\1\0", 6), "image/vnd.microsoft.icon"},
      {"%PDF-1.7", "application/pdf"},
      {"wOF2....", "font/woff2"},
      {"wOFF....", "font/woff"},
      {std::string("\0asm\1\0\0\0", 8), "application/wasm"},
      {"RIFF....AVI ", "text/css"},  // not a signature this rule knows
      {"", "text/css"},
  };
  for (const auto& [bytes, type] : signatures) EXPECT_EQ(contentTypeFor("/x.css", bytesOf(bytes)), type) << type;
}

}  // namespace
}  // namespace tamiro::assets
