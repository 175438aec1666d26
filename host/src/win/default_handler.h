#pragma once

#include <string>

#include "support/result.h"

namespace tamiro::win {

// Opens `uri` with the user's default handler (the shell's "open" verb). The
// caller checks first that the address is one the program may open.
Result<void> openWithDefaultHandler(const std::string& uri);

}  // namespace tamiro::win
