#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "support/result.h"

namespace tamiro::bridge {

// One call from the page: a command name and its arguments object.
struct PageRequest {
  std::string command;
  nlohmann::json args = nlohmann::json::object();
};

inline constexpr std::size_t kMaxPageRequestBytes = std::size_t{1024} * 1024;

// Reads the JSON text {"cmd": text, "args": object?} the bridge script sends.
// Anything else is refused with a message saying why.
Result<PageRequest> decodePageRequest(std::string_view text);

}  // namespace tamiro::bridge
