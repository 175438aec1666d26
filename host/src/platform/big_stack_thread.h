#pragma once

#include <cstddef>
#include <functional>

namespace tamiro::platform {

inline constexpr std::size_t kConfigThreadStackSize = std::size_t{8} * 1024 * 1024;

// Runs `work` on a new thread with a stack of `stackSize` bytes and waits for
// it. Returns false when the thread cannot be created.
bool runOnThreadWithStack(std::size_t stackSize, const std::function<void()>& work);

}  // namespace tamiro::platform
