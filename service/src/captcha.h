#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tamiro {

// Tokens of the local captcha stand-in: handed to the widget, accepted once,
// for at most five minutes.
class CaptchaTokens {
 public:
  std::string issue();
  bool redeem(const std::string& token);

 private:
  void prune(int64_t now);
  std::mutex mutex_;                                   // the map is shared by all request threads
  std::unordered_map<std::string, int64_t> issuedAt_;  // token hash -> unix seconds
};

}  // namespace tamiro
