#pragma once

#include "bridge/page_bridge_script.h"

namespace tamiro::win {

// The page's side of the bridge over WebView2's message channel, added to
// every top-level document before its own scripts.
extern const PageChannel kPageChannel;

}  // namespace tamiro::win
