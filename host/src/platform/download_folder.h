#pragma once

#include <string>

#include "support/result.h"

namespace tamiro::platform {

// The user's download folder: the desktop's (XDG user directories), else
// ~/Downloads.
std::string userDownloadFolder();

// Creates `folder` when it is missing and claims the first free name among
// `name`, "name (1)", "name (2)", … by creating that file empty, so no file
// already there is ever replaced. `name` must be a bare file name. Returns the
// claimed file's path.
Result<std::string> claimFreeFile(const std::string& folder, const std::string& name);

}  // namespace tamiro::platform
