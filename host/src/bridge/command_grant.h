#pragma once

#include <span>
#include <string_view>

namespace tamiro::bridge {

// The only commands the page may call, each "plugin:<owner>|<command>".
// Everything else is refused before any service sees it.
std::span<const std::string_view> mainWindowGrant();

bool isGranted(std::string_view command);

}  // namespace tamiro::bridge
