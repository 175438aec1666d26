/*
 * Turns the build's constants and the embedded asset table into one AppConfig, stopping at the
 * first check that fails, so that a caller gets either a complete configuration or an error text.
 */
#include "app/app_config.h"

#include <regex>

#include "app/build_info.h"
#include "app/in_process_origin.h"
#include "app/service_origin.h"
#include "assets/asset_resolver.h"

namespace tamiro::app {

bool isValidAppIdentifier(const std::string& identifier) {
  static const std::regex kPattern("app\\.tamiro\\.[a-z][a-z0-9-]*");
  // regex_match tests the whole text: "app.tamiro.io" passes, "app.tamiro.io.x" does not.
  return std::regex_match(identifier, kPattern);
}

Result<AppConfig> buildAppConfig(std::span<const assets::AssetEntry> assets) {
  AppConfig config;
  config.productName = kProductName;
  config.version = kVersion;
  config.identifier = kAppIdentifier;
  if (!isValidAppIdentifier(config.identifier)) {
    return fail("the application identifier \"" + config.identifier + "\" is not of the form app.tamiro.<label>");
  }
  // resolveAsset falls back to this entry for unknown paths; without it they would be answered
  // with status 500.
  if (!assets::findAsset(assets, "/index.html")) {
    return fail(std::string("the embedded assets have no /index.html"));
  }
  // The span only views the table, which must outlive the configuration.
  config.assets = assets;
  auto servicePattern = serviceAllowlistPattern(kServiceBaseUrl);
  if (!servicePattern) return fail(servicePattern.error());
  config.corsAllowlist = {*servicePattern};
  if (kDevServerUrl[0] != '\0') {
    config.startUrl = std::string(kDevServerUrl) + "/";
    config.allowedOrigin = kDevServerUrl;
  } else {
    config.startUrl = std::string(kInProcessOrigin) + "/";
    config.allowedOrigin = kInProcessOrigin;
  }
  return config;
}

}  // namespace tamiro::app
