#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge/instance_message.h"
#include "support/result.h"

namespace tamiro::platform {

// One running instance per user: a lock file held with flock beside a Unix
// socket. The first launch holds both; a later one hands its message over the
// socket and ends. A lock left by a crashed instance is free again (the kernel
// drops it), so the next launch takes over and replaces the stale socket.
class SingleInstance {
 public:
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  struct Acquired {
    std::unique_ptr<SingleInstance> first;  // null when the message was handed over or refused
    std::optional<std::string> refusal;     // why another instance runs but was not given the message
  };

  // Takes the lock in `folder`, or sends `message` to the instance holding it.
  // A message the hand-over cannot carry is refused without contacting it.
  static Result<Acquired> acquire(const std::string& folder, const std::string& identifier,
                                  const bridge::InstanceMessage& message);

  // Starts taking messages on the default main context. Messages from another
  // user, malformed or oversized ones are dropped.
  void listen(std::function<void(bridge::InstanceMessage)> onMessage);

  const std::string& socketPath() const { return socketPath_; }

  struct Listener;

 private:
  SingleInstance(int lockFd, int socketFd, std::string socketPath);

  int lockFd_;
  int socketFd_;
  std::string socketPath_;
  std::unique_ptr<Listener> listener_;
};

// Whether a peer with this user id may hand over a launch.
bool isSameUser(unsigned peerUid);

}  // namespace tamiro::platform
