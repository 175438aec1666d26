#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "app/app_config.h"
#include "support/result.h"

namespace tamiro::gtk {

struct MainWindow {
  GtkWindow* window = nullptr;
  WebKitWebView* webView = nullptr;
};

// The folder of the web view's persistent per-user data (local storage among it).
std::string webDataFolder(const app::AppConfig& config);

// Creates the web context with the program's persistent per-user data and the
// in-process origin.
Result<WebKitWebContext*> createWebContext(const app::AppConfig& config);

// Creates the main window from its settings, shows it and starts loading the
// client. Closing it quits the event loop. A page's request for a new window
// goes to `openOutside` instead.
Result<MainWindow> createMainWindow(const app::AppConfig& config, WebKitWebContext* context,
                                    WebKitUserContentManager* content,
                                    std::function<void(const std::string& uri)> openOutside);

}  // namespace tamiro::gtk
