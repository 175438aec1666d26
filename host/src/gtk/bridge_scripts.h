#pragma once

#include "bridge/page_bridge_script.h"

namespace tamiro::gtk {

// The isolated script world in which the host's message handler lives. Page
// scripts and other frames cannot reach it.
inline constexpr char kBridgeWorld[] = "tamiro-bridge";
inline constexpr char kBridgeHandler[] = "tamiroHost";

// How the page's side of the bridge (main world, top frame, document start)
// reaches the bridge world.
extern const PageChannel kPageChannel;
// Bridge world, top frame, document start: carries calls to the host and
// callbacks back, through DOM events on the shared document.
extern const char kWorldBridgeScript[];
// Run in the bridge world to hand a host callback to the page.
extern const char kDeliverCallbackBody[];

}  // namespace tamiro::gtk
