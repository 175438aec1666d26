#include "assets/asset_resolver.h"

#include <gtest/gtest.h>

#include <string>

#include "fixture_asset_table.h"

namespace tamiro::assets {
namespace {

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest-of-png";

class AssetResolverTest : public ::testing::Test {
 protected:
  testing::FixtureAssetTable table_{{
      {"/index.html", "text/html", "<!doctype html><div id=root></div>"},
      {"/assets/index-abc.js", "text/javascript", "console.log('main')"},
      {"/assets/index-abc.css", "text/css", "body{}"},
      {"/Icon.svg", "image/svg+xml", "<svg xmlns='http://www.w3.org/2000/svg'/>"},
      {"/Icon.png", "image/png", kPng},
      {"/docs.html", "text/html", "<p>docs</p>"},
      {"/guide/index.html", "text/html", "<p>guide</p>"},
      {"/with space.txt", "text/plain", "spaced"},
      {"/renamed.txt", "image/png", kPng},  // the packer found a PNG signature
  }};

  AssetAnswer resolve(std::string_view path) { return resolveAsset(table_.entries(), path); }
};

struct Case {
  std::string path;
  std::string key;
  std::string type;
};

TEST_F(AssetResolverTest, ResolvesPathsToEntriesAndTypes) {
  const Case cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/projects/5", "/index.html", "text/html"},
      {"/login-callback?token=abc", "/index.html", "text/html"},
      {"/assets/index-abc.js", "/assets/index-abc.js", "text/javascript"},
      {"/assets/index-abc.js?v=1#top", "/assets/index-abc.js", "text/javascript"},
      {"/assets/index-abc.css", "/assets/index-abc.css", "text/css"},
      {"/Icon.svg", "/Icon.svg", "image/svg+xml"},
      {"/Icon.png", "/Icon.png", "image/png"},
      {"/renamed.txt", "/renamed.txt", "image/png"},  // the stored type, not the extension
      {"/docs", "/docs.html", "text/html"},
      {"/guide/", "/guide/index.html", "text/html"},
      {"/with%20space.txt", "/with space.txt", "text/plain"},
      {"/missing/report.pdf", "/index.html", "text/html"},  // the type of the entry that answered
      {"/missing/Icon.png", "/index.html", "text/html"},
  };
  for (const auto& c : cases) {
    const auto answer = resolve(c.path);
    EXPECT_EQ(answer.status, 200) << c.path;
    EXPECT_EQ(answer.key, c.key) << c.path;
    EXPECT_EQ(answer.contentType, c.type) << c.path;
  }
}

TEST_F(AssetResolverTest, AnswersWithTheStoredBytes) {
  const auto answer = resolve("/assets/index-abc.js");
  EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()), "console.log('main')");
}

TEST_F(AssetResolverTest, HostilePathsGiveTheStartPageOrARealEntry) {
  const std::string hostile[] = {
      "/assets/%2e%2e/%2e%2e/etc/passwd",
      "/..%2f..%2fetc%2fpasswd",
      "/%2F%2F",
      "/index.html%00.png",
      std::string("/assets/index-abc.js\0.png", 25),
      "/%",
      "/%zz%4",
      "/%ff%fe",
      "/%C0%AF",
      "//////",
      "/" + std::string(1 << 20, 'a'),
      "/" + std::string(100000, '%'),
  };
  for (const auto& path : hostile) {
    const auto answer = resolve(path);
    EXPECT_EQ(answer.status, 200) << path.substr(0, 40);
    EXPECT_TRUE(answer.key == "/index.html") << path.substr(0, 40) << " gave " << answer.key;
  }
  EXPECT_EQ(resolve("/Icon.svg/").key, "/Icon.svg");
}

TEST(AssetResolverFailures, ReportsACorruptEntryAs500) {
  const std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0xff};
  const AssetEntry corrupt[] = {{"/index.html", garbage, 40, "text/html"}};
  const auto answer = resolveAsset(corrupt, "/");
  EXPECT_EQ(answer.status, 500);
  EXPECT_EQ(answer.contentType, "text/plain");
  EXPECT_NE(std::string(answer.body.begin(), answer.body.end()).find("/index.html"), std::string::npos);
}

TEST(AssetResolverFailures, ReportsAMissingStartPageAs500) {
  testing::FixtureAssetTable empty{{{"/a.js", "text/javascript", "x"}}};
  EXPECT_EQ(resolveAsset(empty.entries(), "/nowhere").status, 500);
}

TEST(AssetResolverFailures, RejectsAStreamLongerThanRecorded) {
  testing::FixtureAssetTable table{{{"/index.html", "text/html", "0123456789"}}};
  AssetEntry shorter = table.entries()[0];
  shorter.size = 4;
  const AssetEntry entries[] = {shorter};
  EXPECT_EQ(resolveAsset(entries, "/").status, 500);
}

}  // namespace
}  // namespace tamiro::assets
