#pragma once

#include <httplib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tamiro {

// Gives every accepted connection a thread of its own, so a connection that
// waits on a slow client holds only itself up; how many there may be is
// decided where each connection is admitted. shutdown() waits for them all.
class ConnectionThreads : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard lock(mutex_);
      ++running_;
    }
    auto task = std::make_shared<std::function<void()>>(std::move(fn));
    try {
      std::thread([this, task] {
        (*task)();
        finished();
      }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: serve it here rather than lose its socket.
      (*task)();
      finished();
    }
  }

  void shutdown() override {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  void finished() {
    std::lock_guard lock(mutex_);
    if (--running_ == 0) idle_.notify_all();
  }

  std::mutex mutex_;  // guards running_
  std::condition_variable idle_;
  size_t running_ = 0;
};

}  // namespace tamiro
