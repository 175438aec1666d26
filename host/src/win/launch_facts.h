#pragma once

#include <string>
#include <vector>

#include "support/result.h"

namespace tamiro::win {

// This launch's arguments as Windows splits its command line, in UTF-8, the
// executable first.
std::vector<std::string> launchArguments();

std::string workingDirectory();

// The full path of this process's executable.
Result<std::string> executablePath();

}  // namespace tamiro::win
