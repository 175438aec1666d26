// Any text the page posts to the host: decoding and routing never crash, and
// nothing outside the grant or the open rule reaches a service.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bridge/command_grant.h"
#include "bridge/command_router.h"
#include "bridge/open_url_policy.h"
#include "bridge/page_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tamiro::bridge;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto request = decodePageRequest(text);
  if (!request) return 0;
  static EventHub events;
  static DeepLinkState links;
  HostServices services{events,
                        links,
                        "Tamiro",
                        "0.1.0",
                        [&](const std::string& uri) -> tamiro::Result<void> {
                          if (!isGranted(request->command) || !isOpenablePath(uri)) std::abort();
                          return {};
                        },
                        [] { return WindowFacts{}; },
                        [](const std::vector<EventDelivery>&, const std::string&, const nlohmann::json&) {}};
  (void)routeCommand(*request, services);
  if (events.size() > 10000) events = EventHub{};
  return 0;
}
