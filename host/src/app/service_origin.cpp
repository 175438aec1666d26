#include "app/service_origin.h"

#include <glib.h>

#include <memory>

namespace tamiro::app {
namespace {

using UriPtr = std::unique_ptr<GUri, decltype(&g_uri_unref)>;
using TextPtr = std::unique_ptr<gchar, decltype(&g_free)>;

}  // namespace

Result<std::string> serviceAllowlistPattern(std::string_view baseUrl) {
  const std::string text(baseUrl);
  const auto refused = [&text](const std::string& why) { return fail("the service address \"" + text + "\" " + why); };
  if (text.find_first_of(std::string_view("\0 *", 3)) != std::string::npos) {
    return refused("holds a character no address may hold");
  }
  const UriPtr uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr), &g_uri_unref);
  if (!uri) return refused("is not an address");
  const TextPtr scheme(g_ascii_strdown(g_uri_get_scheme(uri.get()), -1), &g_free);
  if (std::string_view(scheme.get()) != "http" && std::string_view(scheme.get()) != "https") {
    return refused("is not an http or https address");
  }
  const char* host = g_uri_get_host(uri.get());
  if (host == nullptr || *host == '\0') return refused("has no host");
  if (g_uri_get_userinfo(uri.get()) != nullptr) return refused("carries a user name");
  const TextPtr lowerHost(g_ascii_strdown(host, -1), &g_free);
  // GUri hands an IPv6 literal back without its brackets.
  const std::string_view bare(lowerHost.get());
  const std::string hostPart =
      bare.find(':') != std::string_view::npos ? "[" + std::string(bare) + "]" : std::string(bare);
  return std::string(scheme.get()) + "://" + hostPart + "/*";
}

}  // namespace tamiro::app
