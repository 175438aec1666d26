#pragma once

#include <string>

#include "support/result.h"

namespace tamiro::platform {

// The user's private runtime folder: $XDG_RUNTIME_DIR when it is set, else a
// folder of the user's own under /tmp (created 0700; refused when it is a
// link, another user's, or open to others).
Result<std::string> userRuntimeFolder(const std::string& identifier);

}  // namespace tamiro::platform
