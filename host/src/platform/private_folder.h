#pragma once

#include <string>

#include "support/result.h"

namespace tamiro::platform {

// Creates `path` (and its parents) if needed and makes sure it is a real
// folder of the current user readable by nobody else (0700). WebKit creates
// its data folders with the umask's permissions, so the host does this first.
Result<void> ensurePrivateFolder(const std::string& path);

}  // namespace tamiro::platform
