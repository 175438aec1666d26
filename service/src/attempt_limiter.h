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
// clears it. Everything is kept in memory: a restart forgives.
class AttemptLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  AttemptLimiter(int allowance, std::chrono::milliseconds firstLock);

  // How long the key stays locked, or nullopt when it may try.
  std::optional<std::chrono::milliseconds> lockedFor(const std::string& key);
  void failed(const std::string& key);
  void succeeded(const std::string& key);

 private:
  struct Entry {
    int failures = 0;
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
