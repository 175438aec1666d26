#pragma once

#include <string>

#include "support/result.h"

namespace tamiro::gtk {

// Opens `uri` with the desktop's default handler (the browser for web pages).
Result<void> openWithDefaultHandler(const std::string& uri);

}  // namespace tamiro::gtk
