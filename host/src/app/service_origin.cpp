/*
 * Checks the service address step by step and rebuilds its scheme and host, in lower case, as an
 * allowlist pattern; port and path are dropped.
 */
#include "app/service_origin.h"

#include "support/uri_parts.h"

namespace tamiro::app {

Result<std::string> serviceAllowlistPattern(std::string_view baseUrl) {
  const std::string text(baseUrl);
  const auto refused = [&text](const std::string& why) { return fail("the service address \"" + text + "\" " + why); };
  // The explicit length 3 keeps the leading NUL in the set; a "*" would act as a wildcard in the
  // pattern.
  if (text.find_first_of(std::string_view("\0 *", 3)) != std::string::npos) {
    return refused("holds a character no address may hold");
  }
  const auto uri = parseAbsoluteUri(text);
  if (!uri) return refused("is not an address");
  const std::string scheme = asciiLower(uri->scheme);
  if (scheme != "http" && scheme != "https") return refused("is not an http or https address");
  if (!uri->host || uri->host->empty()) return refused("has no host");
  if (uri->userInfo) return refused("carries a user name");
  const std::string host = asciiLower(*uri->host);
  const std::string hostPart = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return scheme + "://" + hostPart + "/*";
}

}  // namespace tamiro::app
