#pragma once

#include <string_view>

namespace tamiro::bridge {

// Only a mail link that names no attachment, a telephone link or an http(s)
// address may be opened with the system's default handler.
bool isOpenablePath(std::string_view path);

}  // namespace tamiro::bridge
