#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tamiro::bridge {

inline constexpr char kDeepLinkScheme[] = "tamiro";

// A launch is a deep link when its arguments are exactly the executable and
// one "tamiro:" URL.
std::optional<std::string> deepLinkFromArguments(const std::vector<std::string>& arguments);

// The current deep-link list: nothing, or the latest accepted link. Read by
// the page and replaced by later launches; the mutex keeps a read from seeing
// a half-written list.
class DeepLinkState {
 public:
  void replace(std::string url);
  std::optional<std::vector<std::string>> current() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::vector<std::string>> links_;
};

}  // namespace tamiro::bridge
