#include "attempt_limiter.h"

#include <algorithm>

namespace tamiro {
namespace {

constexpr std::chrono::milliseconds kLongestLock = std::chrono::hours(1);
// A key untouched this long starts afresh; also bounds the table's size.
constexpr auto kForgetAfter = std::chrono::hours(24);
constexpr size_t kTidyAbove = 100000;
// Failures further apart than this do not add up.
constexpr auto kFailuresFade = std::chrono::minutes(15);
// What to wait when the attempts already running fill the allowance: about one password check.
constexpr std::chrono::milliseconds kRunningAttemptsWait{1000};

}  // namespace

AttemptLimiter::AttemptLimiter(int allowance, std::chrono::milliseconds firstLock)
    : allowance_(allowance), firstLock_(firstLock) {}

std::optional<std::chrono::milliseconds> AttemptLimiter::reserve(const std::string& key) {
  const auto now = Clock::now();
  std::lock_guard lock(mutex_);
  if (entries_.size() > kTidyAbove) forgetStale(now);
  Entry& entry = entries_[key];
  if (entry.lockedUntil > now) return std::chrono::ceil<std::chrono::milliseconds>(entry.lockedUntil - now);
  if (now - entry.lastSeen > kFailuresFade) entry.failures = 0;
  entry.lastSeen = now;
  // Attempts still running may all fail: together with the failures they must stay within the allowance.
  if (entry.failures + entry.running >= allowance_) return kRunningAttemptsWait;
  ++entry.running;
  return std::nullopt;
}

void AttemptLimiter::released(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.running > 0) --it->second.running;
}

void AttemptLimiter::failed(const std::string& key) {
  const auto now = Clock::now();
  std::lock_guard lock(mutex_);
  Entry& entry = entries_[key];
  if (entry.running > 0) --entry.running;
  if (now - entry.lastSeen > kFailuresFade) entry.failures = 0;
  entry.lastSeen = now;
  if (++entry.failures < allowance_) return;
  entry.failures = 0;
  const int doublings = std::min(entry.locks++, 20);
  entry.lockedUntil = now + std::min<std::chrono::milliseconds>(firstLock_ * (int64_t{1} << doublings), kLongestLock);
}

void AttemptLimiter::succeeded(const std::string& key) {
  std::lock_guard lock(mutex_);
  entries_.erase(key);
}

void AttemptLimiter::forgetStale(Clock::time_point now) {
  std::erase_if(entries_, [&](const auto& item) {
    return item.second.lockedUntil <= now && item.second.running == 0 && now - item.second.lastSeen > kForgetAfter;
  });
  if (entries_.size() > kTidyAbove) {
    std::erase_if(entries_,
                  [&](const auto& item) { return item.second.lockedUntil <= now && item.second.running == 0; });
  }
}

}  // namespace tamiro
