#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tamiro {

// Runs jobs one after the other, in the order posted, on a thread of its
// own (started with the first job), each no sooner than `delay` after it was
// posted unless someone waits for it. A job that throws is named on standard
// error and the next one runs.
class BackgroundQueue {
 public:
  using Clock = std::chrono::steady_clock;

  explicit BackgroundQueue(std::string name, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
  // Runs the jobs still queued, then ends the thread.
  ~BackgroundQueue();
  BackgroundQueue(const BackgroundQueue&) = delete;
  BackgroundQueue& operator=(const BackgroundQueue&) = delete;

  // Queues the job; waits while the queue is full.
  void post(std::function<void()> job);
  // Waits until every job posted before the call has run.
  void waitForPosted() const;

 private:
  void run();

  std::string name_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  struct Job {
    std::function<void()> run;
    Clock::time_point notBefore;
  };

  std::chrono::milliseconds delay_;
  std::deque<Job> jobs_;
  mutable int hurrying_ = 0;  // callers of waitForPosted
  uint64_t posted_ = 0;
  uint64_t done_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tamiro
