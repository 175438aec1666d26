#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace tamiro::app {

// The web view's cross-origin allowlist entry for the service at `baseUrl`
// ("https://api.example.com" → "https://api.example.com/*"), so the page
// reaches the service whatever its CORS answers say. The engine's patterns
// carry no port: the entry covers every port of that scheme and host. Fails
// for anything but an http or https address with a host and no user part.
Result<std::string> serviceAllowlistPattern(std::string_view baseUrl);

}  // namespace tamiro::app
