/*
 * Runs posted jobs one at a time on a single worker thread. Senders, waiters and the worker share
 * one mutex and one condition variable, so changes notify all, and each rechecks its own
 * condition. The lock is released while a job runs, so that others can go on posting.
 */
#include "background_queue.h"

#include <exception>
#include <iostream>

#include "log_text.h"

namespace tamiro {
namespace {

// A burst beyond this makes its senders wait rather than grow the queue.
constexpr size_t kMaxQueued = 1000;

}  // namespace

BackgroundQueue::BackgroundQueue(std::string name, std::chrono::milliseconds delay)
    : name_(std::move(name)), delay_(delay) {}

BackgroundQueue::~BackgroundQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundQueue::post(std::function<void()> job) {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return jobs_.size() < kMaxQueued; });
    jobs_.push_back({std::move(job), Clock::now() + delay_});
    ++posted_;
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  changed_.notify_all();
}

void BackgroundQueue::waitForPosted() const {
  std::unique_lock lock(mutex_);
  // Later jobs are not waited for: with posted_ at 7, done_ reaching 7 is enough.
  const uint64_t target = posted_;
  ++hurrying_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return done_ >= target; });
  --hurrying_;
}

void BackgroundQueue::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    // An empty queue here means stopping, so queued jobs are run before the thread ends.
    if (jobs_.empty()) return;
    changed_.wait_until(lock, jobs_.front().notBefore, [&] { return stopping_ || hurrying_ > 0; });
    {
      auto job = std::move(jobs_.front().run);
      jobs_.pop_front();
      lock.unlock();
      changed_.notify_all();  // room for a waiting sender
      try {
        job();
      } catch (const std::exception& error) {
        std::cerr << name_ << ": a background job failed: " << escapeControls(error.what()) << std::endl;
      } catch (...) {
        std::cerr << name_ << ": a background job failed" << std::endl;
      }
    }
    lock.lock();
    // Counted only after the job has ended, even by throwing, so waiters are not held up by a
    // failure.
    ++done_;
    changed_.notify_all();
  }
}

}  // namespace tamiro
