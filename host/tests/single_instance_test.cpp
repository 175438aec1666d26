/*
 * Checks that one instance per folder and name runs, and that later launches pass it their working
 * directory and arguments over a Unix socket. SingleInstance::acquire gives the first caller an
 * instance to listen with and later callers none. Messages arrive through the GLib main context,
 * so a test has to keep that running on its own thread while a launch or a raw peer talks from
 * another.
 */
#include "platform/single_instance.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace tamiro::platform {
namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tamiro-instance-" + std::to_string(g_random_int()));
    fs::create_directories(folder_);
    // Set outright, because the mode of a newly created folder depends on the process's umask.
    fs::permissions(folder_, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs the default main context until `done` or a few seconds passed.
  static void spinUntil(const std::function<bool()>& done) {
    // The deadline is in microseconds of the monotonic clock, so setting the system time doesn't
    // move it. The iterations don't block, which lets the loop look at the condition and the
    // deadline again even when no event comes.
    const gint64 deadline = g_get_monotonic_time() + gint64{5} * G_USEC_PER_SEC;
    while (!done() && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE);
  }

  fs::path folder_;
};

TEST_F(SingleInstanceTest, ASecondLaunchHandsItsArgumentsToTheFirst) {
  auto first = SingleInstance::acquire(folder_, "app.tamiro.io", {"/", {"tamiro"}});
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(first->first);
  std::optional<bridge::InstanceMessage> received;
  first->first->listen([&](bridge::InstanceMessage message) { received = std::move(message); });
  EXPECT_EQ(fs::status(first->first->socketPath()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  std::optional<Result<SingleInstance::Acquired>> second;
  // Runs on its own thread so that this one is free to run the main context that delivers the
  // message.
  std::thread launch([&] {
    second = SingleInstance::acquire(folder_, "app.tamiro.io", {"/home/u", {"/usr/bin/tamiro", "tamiro://projects/7"}});
  });
  spinUntil([&] { return received.has_value(); });
  // Joining first makes it certain that the thread has finished writing the result read below.
  launch.join();

  ASSERT_TRUE(second && *second) << (second ? second->error() : "no result");
  EXPECT_FALSE((*second)->first);
  ASSERT_TRUE(received);
  EXPECT_EQ(received->workingDirectory, "/home/u");
  EXPECT_EQ(received->arguments, (std::vector<std::string>{"/usr/bin/tamiro", "tamiro://projects/7"}));
}

TEST_F(SingleInstanceTest, DropsMalformedAndOversizedMessagesAndKeepsListening) {
  auto first = SingleInstance::acquire(folder_, "app.tamiro.io", {"/", {"tamiro"}});
  ASSERT_TRUE(first && first->first);
  int messages = 0;
  first->first->listen([&](const bridge::InstanceMessage&) { ++messages; });

  // Sends bytes as they are, without the framing of a real launch. The main context runs for a
  // fixed half second instead of until some condition, since the expected outcome is that nothing
  // is counted.
  auto sendRaw = [&](const std::string& bytes) {
    std::thread peer([&, bytes] {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s", first->first->socketPath().c_str());
      // MSG_NOSIGNAL turns a write to a connection the listener has already closed into an error;
      // otherwise SIGPIPE would end the test program.
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // Marks the end of the message while still allowing an answer to be read. The loop then
        // waits until the listener closes its side.
        shutdown(fd, SHUT_WR);
        char drain[16];
        while (recv(fd, drain, sizeof drain, 0) > 0) {
        }
      }
      close(fd);
    });
    const gint64 until = g_get_monotonic_time() + G_USEC_PER_SEC / 2;
    while (g_get_monotonic_time() < until) g_main_context_iteration(nullptr, FALSE);
    peer.join();
  };
  sendRaw("garbage");
  sendRaw("");
  sendRaw(std::string(bridge::kMaxInstanceMessageBytes + 10, 'x'));
  EXPECT_EQ(messages, 0);

  // A proper launch after the three bad messages shows that the listener is still at work.
  std::thread launch([&] { (void)SingleInstance::acquire(folder_, "app.tamiro.io", {"/", {"tamiro"}}); });
  spinUntil([&] { return messages == 1; });
  launch.join();
  EXPECT_EQ(messages, 1);
}

TEST_F(SingleInstanceTest, RefusesALaunchTooLongToHandOverWithoutContactingTheFirst) {
  auto first = SingleInstance::acquire(folder_, "app.tamiro.io", {"/", {"tamiro"}});
  ASSERT_TRUE(first && first->first);
  int messages = 0;
  first->first->listen([&](const bridge::InstanceMessage&) { ++messages; });

  // The link alone exceeds the limit by 18 characters, whatever the rest of the message takes.
  const std::string link = "tamiro://projects/" + std::string(bridge::kMaxInstanceMessageBytes, '7');
  // Called on this thread, with nothing running the main context meanwhile, so the refusal can't
  // depend on an answer from the first instance.
  auto second = SingleInstance::acquire(folder_, "app.tamiro.io", {"/home/u", {"/usr/bin/tamiro", link}});
  ASSERT_TRUE(second) << second.error();
  EXPECT_FALSE(second->first);
  ASSERT_TRUE(second->refusal);
  EXPECT_TRUE(second->refusal->starts_with("the link is too long")) << *second->refusal;

  // The first instance still takes the next launch, and only that one.
  std::thread launch([&] { (void)SingleInstance::acquire(folder_, "app.tamiro.io", {"/", {"tamiro"}}); });
  spinUntil([&] { return messages == 1; });
  launch.join();
  EXPECT_EQ(messages, 1);
}

TEST_F(SingleInstanceTest, ALockLeftBehindIsTakenOver) {
  {
    // Leaving the block destroys this instance and thereby gives up its lock.
    auto crashed = SingleInstance::acquire(folder_, "app.tamiro.io", {"/", {"tamiro"}});
    ASSERT_TRUE(crashed && crashed->first);
  }
  // A stale socket file stays behind as after a crash.
  const fs::path stale = folder_ / "app.tamiro.io.sock";
  { std::ofstream(stale) << ""; }
  // bind fails on a path that already exists, so taking over means getting rid of the leftover
  // file first.
  auto next = SingleInstance::acquire(folder_, "app.tamiro.io", {"/", {"tamiro"}});
  ASSERT_TRUE(next) << next.error();
  EXPECT_TRUE(next->first);
}

// Run as user 1000, this accepts 1000 and refuses 1001.
TEST(SingleInstancePeers, TakesOnlyTheSameUser) {
  EXPECT_TRUE(isSameUser(getuid()));
  EXPECT_FALSE(isSameUser(getuid() + 1));
}

}  // namespace
}  // namespace tamiro::platform
