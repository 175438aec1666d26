#pragma once

#include <webkit2/webkit2.h>

namespace tamiro::gtk {

// Files or content dragged onto the window from another program never reach
// the page; drags that start inside the page keep working.
void keepOutsideDropsFromPage(WebKitWebView* view);

}  // namespace tamiro::gtk
