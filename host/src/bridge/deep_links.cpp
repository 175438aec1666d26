/*
 * Finds a deep link among the launch arguments and holds the latest one under a mutex, so that
 * threads can replace and read it concurrently.
 */
#include "bridge/deep_links.h"

#include "support/uri_parts.h"

namespace tamiro::bridge {

std::optional<std::string> deepLinkFromArguments(const std::vector<std::string>& arguments) {
  // Only the program name plus one argument counts; extra arguments mean no link.
  if (arguments.size() != 2) return std::nullopt;
  const std::string& candidate = arguments[1];
  const auto uri = parseAbsoluteUri(candidate);
  if (!uri || asciiLower(uri->scheme) != kDeepLinkScheme) return std::nullopt;
  // The scheme was compared in lower case, but the link keeps its original spelling.
  return candidate;
}

void DeepLinkState::replace(std::string url) {
  std::lock_guard lock(mutex_);
  // A new link replaces the old one; they do not pile up.
  links_ = std::vector<std::string>{std::move(url)};
}

std::optional<std::vector<std::string>> DeepLinkState::current() const {
  std::lock_guard lock(mutex_);
  return links_;
}

}  // namespace tamiro::bridge
