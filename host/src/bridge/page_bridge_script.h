#pragma once

#include <string>
#include <string_view>

namespace tamiro {

// What differs by web view in the page's side of the bridge. Both parts are
// JavaScript placed inside the shared script.
struct PageChannel {
  // An expression: true leaves the document without a bridge (no channel, a frame).
  std::string_view skipWhen;
  // Statements run once: they hand every answer to settle(message) and every
  // callback to callBack(message), and define post(id, text), which sends a call.
  std::string_view connect;
};

// Main world, top frame, before the page's own scripts: the frozen
// window.__TAMIRO_HOST__ ({invoke, transformCallback}) over `channel`, and the
// link-click script that opens _blank web links in the user's default handler.
// The host answers {id, ok, value | error} and calls back with {handler, message}.
std::string pageBridgeScript(const PageChannel& channel);

}  // namespace tamiro
