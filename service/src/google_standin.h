#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace tamiro {

// Single-use, short-lived states of the Google sign-in stand-in: those of
// its sign-in page, and those of sign-ins waiting for a one-time code, which
// name the account. Each client address holds a few at most, and the whole
// set a bounded number: beyond either, the oldest go first, so one client
// cannot push out everyone's sign-ins in progress.
class GoogleStates {
 public:
  std::string issue(const std::string& address, int64_t account = 0);
  bool isLive(const std::string& state);
  // The account a live state was issued for; nullopt when it is unknown or expired.
  std::optional<int64_t> accountOf(const std::string& state);
  bool redeem(const std::string& state);

 private:
  struct State {
    int64_t expiresAt = 0;  // unix seconds
    std::string address;
    int64_t account = 0;
  };
  void forget(const std::string& hash);

  std::mutex mutex_;                                                    // shared by all request threads
  std::unordered_map<std::string, State> states_;                       // by the state's hash
  std::deque<std::string> order_;                                       // hashes, oldest first (some already gone)
  std::unordered_map<std::string, std::deque<std::string>> byAddress_;  // hashes per address, oldest first
};

}  // namespace tamiro
