#pragma once

namespace tamiro::gtk {

// The isolated script world in which the host's message handler lives. Page
// scripts and other frames cannot reach it.
inline constexpr char kBridgeWorld[] = "tamiro-bridge";
inline constexpr char kBridgeHandler[] = "tamiroHost";

// Main world, top frame, document start: the frozen window.__TAMIRO_HOST__
// and the link-click script that opens _blank web links in the browser.
extern const char kPageBridgeScript[];
// Bridge world, top frame, document start: carries calls to the host and
// callbacks back, through DOM events on the shared document.
extern const char kWorldBridgeScript[];
// Run in the bridge world to hand a host callback to the page.
extern const char kDeliverCallbackBody[];

}  // namespace tamiro::gtk
