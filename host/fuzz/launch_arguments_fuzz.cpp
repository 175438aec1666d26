// Any launch arguments and any address the page asks to open: the checks never
// crash, and an accepted deep link is always a tamiro: URL.
#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/deep_links.h"
#include "bridge/open_url_policy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments{"/usr/bin/tamiro"};
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\x01') {
      arguments.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (const auto link = tamiro::bridge::deepLinkFromArguments(arguments)) {
    if (arguments.size() != 2 || g_ascii_strncasecmp(link->c_str(), "tamiro:", 7) != 0) std::abort();
  }
  (void)tamiro::bridge::isOpenablePath(text);
  return 0;
}
