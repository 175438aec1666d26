#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "app/app_config.h"

namespace tamiro::gtk {

// Whether the desktop asks applications for dark colours.
bool desktopPrefersDark();

// Gives the window and its web view the background of the theme the client
// will start in (read from the page's stored theme in `webDataFolder`), from
// the window's very first frame until the page paints over it.
void paintStartBackground(GtkWindow* window, WebKitWebView* view, const app::AppConfig& config,
                          const std::string& webDataFolder);

}  // namespace tamiro::gtk
