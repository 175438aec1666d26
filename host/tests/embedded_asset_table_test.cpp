// The packer's round trip: the table compiled into the program holds every
// file of the web build, each decompressing to its exact bytes, with the
// content hash of every script.

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "assets/asset_resolver.h"
#include "assets/asset_table.h"
#include "assets/brotli_codec.h"

namespace tamiro::assets {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string sha256Source(const std::string& bytes) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* base64 = g_base64_encode(digest, length);
  std::string source = std::string("'sha256-") + base64 + "'";
  g_free(base64);
  return source;
}

TEST(EmbeddedAssetTable, HoldsEveryFileOfTheWebBuildWithItsBytesAndHashes) {
  const fs::path root = TAMIRO_WEB_DIR;
  ASSERT_TRUE(fs::exists(root / "index.html")) << root;
  std::set<std::string> onDisk;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (item.is_regular_file()) onDisk.insert("/" + fs::relative(item.path(), root).generic_string());
  }

  const auto table = embeddedAssetTable();
  std::set<std::string> packed;
  for (const auto& entry : table) {
    packed.insert(std::string(entry.key));
    const std::string original = readFile(root / fs::path(std::string(entry.key.substr(1))));
    const auto bytes = brotliDecompress(entry.compressed, entry.size);
    ASSERT_TRUE(bytes) << entry.key << ": " << bytes.error();
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), original) << entry.key;
    if (entry.key.ends_with(".js")) {
      EXPECT_EQ(entry.scriptHash, sha256Source(original)) << entry.key;
    } else {
      EXPECT_TRUE(entry.scriptHash.empty()) << entry.key;
    }
  }
  EXPECT_EQ(packed, onDisk);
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
