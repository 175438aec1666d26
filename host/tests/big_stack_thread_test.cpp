#include "platform/big_stack_thread.h"

#include <gtest/gtest.h>

namespace tamiro::platform {
namespace {

TEST(BigStackThread, RunsWorkWithTheRequestedStack) {
  std::size_t usable = 0;
  ASSERT_TRUE(runOnThreadWithStack(kConfigThreadStackSize, [&usable] {
    // 6 MiB on the stack would overflow a default 8 MiB main-thread-sized
    // budget on some systems' secondary threads (often 2 MiB).
    volatile char big[6 * 1024 * 1024];
    big[0] = 1;
    big[sizeof big - 1] = 1;
    usable = sizeof big;
  }));
  EXPECT_EQ(usable, 6u * 1024 * 1024);
}

}  // namespace
}  // namespace tamiro::platform
