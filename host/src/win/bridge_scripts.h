#pragma once

namespace tamiro::win {

// Added to every document before its own scripts: the frozen
// window.__TAMIRO_HOST__ ({invoke, transformCallback}) over WebView2's message
// channel, and the link-click script that opens _blank web links in the
// user's default handler. The host answers {id, ok, value | error} and calls
// back with {handler, message}.
extern const char kPageBridgeScript[];

}  // namespace tamiro::win
