// The packer's round trip: the table compiled into the program holds every
// file of the web build, each decompressing to its exact bytes, with the
// content type the packer's rule gives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "assets/asset_resolver.h"
#include "assets/asset_table.h"
#include "assets/brotli_codec.h"
#include "tools/content_type.h"

namespace tamiro::assets {
namespace {

namespace fs = std::filesystem;

// How the page needs the kinds of file a web build holds served.
const std::map<std::string, std::string> kTypeByExtension{
    {".html", "text/html"},   {".js", "text/javascript"}, {".css", "text/css"},
    {".woff2", "font/woff2"}, {".svg", "image/svg+xml"},  {".png", "image/png"},
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedAssetTable, HoldsEveryFileOfTheWebBuildWithItsBytesAndType) {
  const fs::path root = TAMIRO_WEB_DIR;
  ASSERT_TRUE(fs::exists(root / "index.html")) << root;
  std::set<std::string> onDisk;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (item.is_regular_file()) onDisk.insert("/" + fs::relative(item.path(), root).generic_string());
  }

  const auto table = embeddedAssetTable();
  std::set<std::string> packed;
  std::size_t typesChecked = 0;
  for (const auto& entry : table) {
    packed.insert(std::string(entry.key));
    const std::string original = readFile(root / fs::path(std::string(entry.key.substr(1))));
    const auto bytes = brotliDecompress(entry.compressed, entry.size);
    ASSERT_TRUE(bytes) << entry.key << ": " << bytes.error();
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), original) << entry.key;
    EXPECT_EQ(entry.contentType, contentTypeFor(entry.key, *bytes)) << entry.key;
    const auto expected = kTypeByExtension.find(fs::path(std::string(entry.key)).extension().string());
    if (expected != kTypeByExtension.end()) {
      EXPECT_EQ(entry.contentType, expected->second) << entry.key;
      ++typesChecked;
    }
  }
  EXPECT_EQ(packed, onDisk);
  EXPECT_GE(typesChecked, 3u);  // at least the start page, its script and its style sheet
  EXPECT_TRUE(std::ranges::is_sorted(table, {}, &AssetEntry::key));
}

TEST(EmbeddedAssetTable, ServesTheStartPageWithItsScriptAndStyleSheet) {
  const auto answer = resolveAsset(embeddedAssetTable(), "/projects/5");
  ASSERT_EQ(answer.status, 200);
  const std::string page(answer.body.begin(), answer.body.end());
  EXPECT_EQ(answer.contentType, "text/html");
  EXPECT_NE(page.find("id=\"root\""), std::string::npos);
  EXPECT_NE(page.find("<script type=\"module\" crossorigin src=\"/assets/"), std::string::npos);
  EXPECT_NE(page.find("rel=\"stylesheet\""), std::string::npos);
}

}  // namespace
}  // namespace tamiro::assets
