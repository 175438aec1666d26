#include "bridge/deep_links.h"

#include <glib.h>

namespace tamiro::bridge {

std::optional<std::string> deepLinkFromArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2) return std::nullopt;
  const std::string& candidate = arguments[1];
  if (candidate.find('\0') != std::string::npos) return std::nullopt;
  GUri* uri = g_uri_parse(candidate.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return std::nullopt;
  const bool ours = g_ascii_strcasecmp(g_uri_get_scheme(uri), kDeepLinkScheme) == 0;
  g_uri_unref(uri);
  if (!ours) return std::nullopt;
  return candidate;
}

void DeepLinkState::replace(std::string url) {
  std::lock_guard lock(mutex_);
  links_ = std::vector<std::string>{std::move(url)};
}

std::optional<std::vector<std::string>> DeepLinkState::current() const {
  std::lock_guard lock(mutex_);
  return links_;
}

}  // namespace tamiro::bridge
