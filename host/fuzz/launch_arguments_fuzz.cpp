// Any launch arguments and any address the page asks to open or go to: the
// checks never crash, an accepted deep link is always a tamiro: URL, and a
// click that may proceed stays on the program's origin or its own objects.
#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/in_process_origin.h"
#include "bridge/deep_links.h"
#include "bridge/navigation_policy.h"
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
    if (arguments.size() != 2 || strncasecmp(link->c_str(), "tamiro:", 7) != 0) std::abort();
  }
  (void)tamiro::bridge::isOpenablePath(text);

  using tamiro::bridge::NavigationCause;
  using tamiro::bridge::NavigationRequestKind;
  using tamiro::bridge::NavigationVerdict;
  const auto click = tamiro::bridge::decideNavigation(
      {NavigationRequestKind::Navigation, NavigationCause::LinkClicked, text}, tamiro::app::kInProcessOrigin);
  if (click == NavigationVerdict::Proceed && text != "about:blank" &&
      !text.starts_with(std::string(tamiro::app::kInProcessOrigin)) &&
      !text.starts_with("blob:" + std::string(tamiro::app::kInProcessOrigin) + "/")) {
    std::abort();
  }
  return 0;
}
