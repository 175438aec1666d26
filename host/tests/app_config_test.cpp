#include "app/app_config.h"

#include <gtest/gtest.h>

#include "app/in_process_origin.h"
#include "fixture_asset_table.h"

namespace tamiro::app {
namespace {

TEST(AppConfig, ChecksTheIdentifier) {
  EXPECT_TRUE(isValidAppIdentifier("app.tamiro.io"));
  for (const char* bad :
       {"", "app.tamiro", "com.tamiro.app", "app.Tamiro.io", "app.tamiro.io.x", "app.tamiro.i o", "app.other.io"}) {
    EXPECT_FALSE(isValidAppIdentifier(bad)) << bad;
  }
}

TEST(AppConfig, NeedsAStartPage) {
  testing::FixtureAssetTable without{{{"/a.js", "text/javascript", "x"}}};
  EXPECT_FALSE(buildAppConfig(without.entries()));
  testing::FixtureAssetTable with{{{"/index.html", "text/html", "<p>"}}};
  const auto config = buildAppConfig(with.entries());
  ASSERT_TRUE(config) << config.error();
  EXPECT_EQ(config->window.title, "Tamiro");
  EXPECT_EQ(config->window.width, 940);
  EXPECT_EQ(config->window.minHeight, 500);
}

TEST(AppConfig, KeepsTheMainFrameWithinItsOrigin) {
  EXPECT_TRUE(isWithinOrigin("tamiro-app://localhost/", kInProcessOrigin));
  EXPECT_TRUE(isWithinOrigin("tamiro-app://localhost", kInProcessOrigin));
  EXPECT_TRUE(isWithinOrigin("tamiro-app://localhost?x", kInProcessOrigin));
  EXPECT_FALSE(isWithinOrigin("tamiro-app://localhost.evil.example/", kInProcessOrigin));
  EXPECT_FALSE(isWithinOrigin("tamiro-app://localhost@evil/", kInProcessOrigin));
  EXPECT_FALSE(isWithinOrigin("https://example.com/", kInProcessOrigin));
}

}  // namespace
}  // namespace tamiro::app
