#pragma once

#include <string_view>

namespace tamiro::app {

// The custom scheme that serves the embedded client. Its host part is the web
// view's storage partition: changing it would lose every user's sign-in.
inline constexpr std::string_view kAssetScheme = "tamiro-app";
inline constexpr char kInProcessOrigin[] = "tamiro-app://localhost";

// True when `uri` lies within `origin` (same scheme, host and port).
bool isWithinOrigin(std::string_view uri, std::string_view origin);

// True when `uri` names an object a page of `origin` made (a blob: address of
// that origin), such as a file the page offers for download.
bool isObjectOfOrigin(std::string_view uri, std::string_view origin);

}  // namespace tamiro::app
