#include "app/app_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/build_info.h"
#include "app/in_process_origin.h"
#include "app/service_origin.h"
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
  EXPECT_EQ(config->corsAllowlist, std::vector<std::string>{*serviceAllowlistPattern(kServiceBaseUrl)});
}

TEST(ServiceOrigin, AllowsExactlyTheServicesSchemeAndHostWithoutAPort) {
  const struct {
    const char* baseUrl;
    std::optional<std::string> pattern;
  } cases[] = {
      {"http://127.0.0.1:5080", "http://127.0.0.1/*"},
      {"https://api.tamiro.example", "https://api.tamiro.example/*"},
      {"HTTPS://API.Tamiro.Example:8443/v1/", "https://api.tamiro.example/*"},
      {"https://api.tamiro.example/?q=1#part", "https://api.tamiro.example/*"},
      {"http://[::1]:5080", "http://[::1]/*"},
      {"", std::nullopt},
      {"127.0.0.1:5080", std::nullopt},
      {"ftp://files.example", std::nullopt},
      {"tamiro-app://localhost", std::nullopt},
      {"https://", std::nullopt},
      {"https://user:secret@api.example", std::nullopt},
      {"https://*.example", std::nullopt},
      {"https://api.example /x", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
  };
  for (const auto& [baseUrl, pattern] : cases) {
    const auto made = serviceAllowlistPattern(baseUrl);
    ASSERT_EQ(static_cast<bool>(made), pattern.has_value()) << baseUrl << ": " << (made ? *made : made.error());
    if (pattern) {
      EXPECT_EQ(*made, *pattern) << baseUrl;
    } else {
      EXPECT_TRUE(made.error().starts_with(std::string("the service address \"") + baseUrl)) << made.error();
    }
  }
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
