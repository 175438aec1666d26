#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tamiro {

// Single-use, short-lived states of the Google sign-in stand-in.
class GoogleStates {
 public:
  std::string issue();
  bool isLive(const std::string& state);
  bool redeem(const std::string& state);

 private:
  std::mutex mutex_;                                    // shared by all request threads
  std::unordered_map<std::string, int64_t> expiresAt_;  // state hash -> unix seconds
};

}  // namespace tamiro
