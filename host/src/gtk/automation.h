#pragma once

#include <webkit2/webkit2.h>

namespace tamiro::gtk {

// Test builds only: lets WebKitWebDriver drive the main window's web view.
void allowAutomation(WebKitWebContext* context, WebKitWebView** mainView);

}  // namespace tamiro::gtk
