#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bridge/deep_links.h"
#include "bridge/event_hub.h"
#include "bridge/instance_message.h"

namespace tamiro::bridge {

inline constexpr char kDeepLinkEvent[] = "deep-link://new-url";

// The line the first instance writes for every hand-over.
std::string secondInstanceDiagnostic(const std::vector<std::string>& arguments);

// Why a later launch's message cannot be handed to the running instance (it
// would exceed the hand-over's limits), or nothing when it can.
std::optional<std::string> handOverRefusal(const InstanceMessage& message);

// What the first instance does with a later launch's arguments: records a deep
// link and tells every listener of the deep-link event. Returns the
// deliveries to make (none when the launch held no deep link). The window is
// left as it is.
std::vector<EventDelivery> handleSecondInstance(const std::vector<std::string>& arguments, DeepLinkState& links,
                                                const EventHub& events);

}  // namespace tamiro::bridge
