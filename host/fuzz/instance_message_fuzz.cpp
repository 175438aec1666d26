// Any bytes a peer sends over the single-instance socket: decoding never
// crashes, and what it accepts encodes back to the same bytes.
#include <cstdint>
#include <cstdlib>

#include "bridge/deep_links.h"
#include "bridge/instance_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto message = tamiro::bridge::decodeInstanceMessage({data, size});
  if (!message) return 0;
  const auto again = tamiro::bridge::encodeInstanceMessage(*message);
  if (!again || again->size() != size || !std::equal(again->begin(), again->end(), data)) std::abort();
  (void)tamiro::bridge::deepLinkFromArguments(message->arguments);
  return 0;
}
