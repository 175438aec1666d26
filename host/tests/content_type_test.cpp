#include "assets/content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace tamiro::assets {
namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(ContentType, ByExtensionWhenTheBytesSayNothing) {
  const std::pair<std::string, std::string> cases[] = {
      {"/a.css", "text/css"},       {"/a.html", "text/html"},       {"/a.ico", "image/vnd.microsoft.icon"},
      {"/a.js", "text/javascript"}, {"/a.mjs", "text/javascript"},  {"/a.json", "application/json"},
      {"/a.svg", "image/svg+xml"},  {"/a.txt", "text/plain"},       {"/a.woff2", "font/woff2"},
      {"/A.JS", "text/javascript"}, {"/a.unknownext", "text/html"}, {"/no-extension", "text/html"},
      {"/dir.d/file", "text/html"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(contentTypeFor(path, bytesOf("plain text")), type) << path;
}

TEST(ContentType, SignaturesWinExceptForSvg) {
  const std::string png("\x89PNG\r\n\x1a\nxxxx", 12);
  EXPECT_EQ(contentTypeFor("/picture.bin", bytesOf(png)), "image/png");
  EXPECT_EQ(contentTypeFor("/a.js", bytesOf("GIF89a...")), "image/gif");
  EXPECT_EQ(contentTypeFor("/Icon.svg", bytesOf(png)), "image/svg+xml");
  EXPECT_EQ(contentTypeFor("/f", bytesOf("wOF2....")), "font/woff2");
  EXPECT_EQ(contentTypeFor("/x.css", bytesOf("")), "text/css");
}

}  // namespace
}  // namespace tamiro::assets
