#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "bridge/instance_message.h"
#include "support/result.h"

namespace tamiro::win {

// One running instance per user: a mutex in the session's namespace and a
// named pipe, both named after the identifier and the user's SID. The pipe
// admits only this user (its DACL, and the peer's token checked on every
// connection). A mutex left by a crashed instance comes back abandoned and the
// next launch takes it over.
class InstancePipe {
 public:
  ~InstancePipe();
  InstancePipe(const InstancePipe&) = delete;
  InstancePipe& operator=(const InstancePipe&) = delete;

  struct Acquired {
    std::unique_ptr<InstancePipe> first;  // null when the message was handed over or refused
    std::optional<std::string> refusal;   // why another instance runs but was not given the message
  };

  // Takes the mutex, or sends `message` to the instance holding it. A message
  // the hand-over cannot carry is refused without contacting it.
  static Result<Acquired> acquire(const std::string& identifier, const bridge::InstanceMessage& message);

  // Takes hand-overs on a thread of its own; `onMessage` runs on that thread.
  // Messages from another user, malformed, oversized or stalled ones are dropped.
  void listen(std::function<void(bridge::InstanceMessage)> onMessage);

  static std::wstring pipeName(const std::string& identifier, const std::string& sid);

 private:
  InstancePipe(HANDLE mutex, HANDLE firstPipe, std::wstring pipeName, std::string sid);
  void serve();

  HANDLE mutex_;
  HANDLE nextPipe_;  // the instance waiting for the next connection
  std::wstring pipeName_;
  std::string sid_;
  HANDLE stop_;
  std::function<void(bridge::InstanceMessage)> onMessage_;
  std::thread thread_;
};

}  // namespace tamiro::win
