/*
 * Keeps for each key the times of the requests it let in, and counts those still inside the window
 * to decide on the next. take() and giveBack() hold the mutex while they touch the map;
 * forgetStale() relies on take() holding it.
 */
#include "rate_limiter.h"

#include <algorithm>

namespace tamiro {
namespace {

// Above this many keys, those without a request in the window are dropped.
constexpr size_t kKeysBeforeTidying = 100000;

}  // namespace

// At least 1, so that a list found full in take() has a front to read.
RateLimiter::RateLimiter(int allowance, std::chrono::milliseconds window)
    : allowance_(std::max(allowance, 1)), window_(window) {}

std::optional<std::chrono::milliseconds> RateLimiter::take(const std::string& key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (taken_.size() > kKeysBeforeTidying) forgetStale(now);
  auto& times = taken_[key];
  const auto left = std::find_if(times.begin(), times.end(), [&](auto time) { return now - time < window_; });
  times.erase(times.begin(), left);
  if (static_cast<int>(times.size()) >= allowance_) {
    // With a window of 60 s and an oldest request 45.2 s old, the wait is 14.8 s. Rounding up
    // keeps it from ending early.
    return std::max(std::chrono::milliseconds(1),
                    std::chrono::ceil<std::chrono::milliseconds>(times.front() + window_ - now));
  }
  times.push_back(now);
  return std::nullopt;
}

void RateLimiter::giveBack(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = taken_.find(key);
  if (it == taken_.end()) return;
  if (!it->second.empty()) it->second.pop_back();
  if (it->second.empty()) taken_.erase(it);
}

void RateLimiter::forgetStale(Clock::time_point now) {
  std::erase_if(taken_, [&](const auto& item) { return item.second.empty() || now - item.second.back() >= window_; });
}

}  // namespace tamiro
