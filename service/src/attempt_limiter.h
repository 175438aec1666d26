#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace tamiro {

// Counts failed password and code attempts per key ("account:…",
// "address:…"). Once a key has had its allowance of failures it is locked,
// each time twice as long as the time before, up to a ceiling; a success
// clears it. An attempt is reserved before its (slow) check and counts
// against the allowance while it runs, so attempts made at once cannot
// outrun the count. Everything is kept in memory: a restart forgives.
class AttemptLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  AttemptLimiter(int allowance, std::chrono::milliseconds firstLock);

  // Reserves an attempt: nullopt when it may go ahead, or how long to wait
  // while the key is locked or its failures and running attempts fill its
  // allowance. A reserved attempt ends with failed, succeeded or released.
  std::optional<std::chrono::milliseconds> reserve(const std::string& key);
  void failed(const std::string& key);
  void succeeded(const std::string& key);
  // The attempt ended without a verdict (another error): it does not count.
  void released(const std::string& key);

 private:
  struct Entry {
    int failures = 0;
    int running = 0;
    int locks = 0;
    Clock::time_point lockedUntil;
    Clock::time_point lastSeen;
  };
  void forgetStale(Clock::time_point now);

  int allowance_;
  std::chrono::milliseconds firstLock_;
  std::mutex mutex_;  // shared by every request thread
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace tamiro
