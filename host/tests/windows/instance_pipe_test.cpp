// The single instance inside one process: the real mutex and pipe, with
// hostile peers writing to the pipe directly.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "win/instance_pipe.h"
#include "win/user_identity.h"

namespace tamiro::win {
namespace {

constexpr char kIdentifier[] = "app.tamiro.pipe-test";

// Carries messages from the listener's callback to the waiting test; the mutex guards the vector,
// and each arrival wakes the waiter.
class Received {
 public:
  void add(bridge::InstanceMessage message) {
    const std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
    arrived_.notify_all();
  }
  // Waits for the `count`th message (the listener handles connections in
  // order); the bound only keeps a broken listener from hanging the run.
  std::vector<bridge::InstanceMessage> waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before sleeping too, so a message that arrived before this call is
    // not missed.
    arrived_.wait_for(lock, std::chrono::seconds(60), [&] { return messages_.size() >= count; });
    // A copy made under the lock, so later arrivals cannot change what the caller reads. After a
    // timeout it holds fewer than `count` messages.
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<bridge::InstanceMessage> messages_;
};

// Plays a client that bypasses the message format. A failed ASSERT here leaves this function only;
// the calling test records the failure and runs on.
void writeRaw(const std::string& bytes) {
  const auto sid = currentUserSid();
  ASSERT_TRUE(sid);
  const std::wstring name = InstancePipe::pipeName(kIdentifier, *sid);
  HANDLE pipe = INVALID_HANDLE_VALUE;
  // Another client may take the freed pipe between the wait and the next open, so a busy pipe is
  // tried again; any other error ends the loop.
  for (;;) {
    pipe = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe != INVALID_HANDLE_VALUE || GetLastError() != ERROR_PIPE_BUSY) break;
    WaitNamedPipeW(name.c_str(), NMPWAIT_WAIT_FOREVER);
  }
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  DWORD written = 0;
  // Empty input skips the write, so the listener meets a peer that connects and closes without
  // sending a byte.
  if (!bytes.empty()) WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(pipe);
}

TEST(InstancePipe, HandsOverValidMessagesAndDropsHostileOnes) {
  const bridge::InstanceMessage launch{"C:\\work", {"C:\\tamiro.exe", "tamiro://projects/7"}};
  auto first = InstancePipe::acquire(kIdentifier, launch);
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(first->first);
  Received received;
  first->first->listen([&received](bridge::InstanceMessage message) { received.add(std::move(message)); });

  const std::string hostile[] = {"", "TMRO", std::string(200000, 'x'), "not a message at all"};
  for (const auto& bytes : hostile) writeRaw(bytes);
  // A mutex is re-entrant for the thread that holds it: later launches come from other threads.
  const auto fromAnotherThread = [](const bridge::InstanceMessage& message) {
    // get() blocks until the launch has finished, so the captured reference stays valid
    // throughout.
    return std::async(std::launch::async, [&message] { return InstancePipe::acquire(kIdentifier, message); }).get();
  };
  auto second = fromAnotherThread(launch);
  ASSERT_TRUE(second) << second.error();
  EXPECT_FALSE(second->first);
  EXPECT_FALSE(second->refusal);

  // The hostile bytes were written first, so one of them wrongly accepted would come ahead of the
  // real launch and fail the checks below.
  const auto messages = received.waitFor(1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].workingDirectory, launch.workingDirectory);
  EXPECT_EQ(messages[0].arguments, launch.arguments);

  // A launch too large to hand over is not an error of acquire: the result holds a value, with a
  // refusal in it and no ownership.
  const bridge::InstanceMessage tooLong{"C:\\", {"C:\\tamiro.exe", std::string(100000, 'a')}};
  auto refused = fromAnotherThread(tooLong);
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->first);
  EXPECT_TRUE(refused->refusal);
}

TEST(InstancePipe, AcceptsOnlyPeersOfTheSameUser) {
  EXPECT_TRUE(isSameUser(currentUserSid()));
  EXPECT_TRUE(isSameUser(processUserSid(GetCurrentProcessId())));
  for (const char* other : {"S-1-5-18", "S-1-5-32-544", "S-1-1-0", ""}) EXPECT_FALSE(isSameUser(std::string(other)));
  // A peer whose identity could not be read must count as a stranger.
  EXPECT_FALSE(isSameUser(std::nullopt));
}

}  // namespace
}  // namespace tamiro::win
