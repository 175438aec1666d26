#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tamiro {

// Allows each key ("network:…", "mailbox:…") a number of requests within a
// sliding window, whatever their outcome: a request is counted when it is
// let in, so requests sent at once cannot outrun the count. Kept in memory.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(int allowance, std::chrono::milliseconds window);

  // Counts a request: nullopt when it may go ahead, or how long until the
  // key's oldest request leaves the window.
  std::optional<std::chrono::milliseconds> take(const std::string& key, Clock::time_point now = Clock::now());
  // Takes back the latest request of the key, which did not go ahead after all.
  void giveBack(const std::string& key);

 private:
  void forgetStale(Clock::time_point now);

  int allowance_;
  std::chrono::milliseconds window_;
  std::mutex mutex_;                                                       // shared by every request thread
  std::unordered_map<std::string, std::vector<Clock::time_point>> taken_;  // oldest first
};

}  // namespace tamiro
