#pragma once

#include <span>
#include <string>
#include <vector>

#include "assets/asset_table.h"
#include "support/result.h"

namespace tamiro::app {

// Settings of the one main window; fixed when the program is built.
struct MainWindowSettings {
  std::string label = "main";
  std::string title = "Tamiro";
  int width = 940;
  int height = 600;
  int minWidth = 940;
  int minHeight = 500;
  bool resizable = true;
  bool decorated = true;
  bool visible = true;
  bool focused = true;
  bool centred = false;
};

struct AppConfig {
  std::string productName;
  std::string version;
  std::string identifier;     // e.g. "app.tamiro.io"; names the per-user folders
  std::string startUrl;       // the in-process origin's root, or the dev server
  std::string allowedOrigin;  // the only origin the main frame may show
  // Addresses the page may call whatever their CORS answers: the service's origin.
  std::vector<std::string> corsAllowlist;
  MainWindowSettings window;
  std::span<const assets::AssetEntry> assets;
};

// Checks an identifier of three dot-separated lower-case labels, the first
// "app" and the second "tamiro".
bool isValidAppIdentifier(const std::string& identifier);

// Builds and checks the configuration; an error says what is wrong with it.
Result<AppConfig> buildAppConfig(std::span<const assets::AssetEntry> assets);

}  // namespace tamiro::app
