#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace tamiro::gtk {

// Applies the navigation rule (bridge/navigation_policy.h) to `view`: its
// policy decisions, its requests for new views and what its main frame starts
// to load. Addresses meant for a new window go to `openOutside`.
void guardNavigation(WebKitWebView* view, std::string allowedOrigin,
                     std::function<void(const std::string& uri)> openOutside);

}  // namespace tamiro::gtk
