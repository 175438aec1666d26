/*
 * Keeps the page's listeners in one list, in the order they were added, and works out which
 * callbacks an event must reach. The lookups only return handler and id pairs; making the
 * deliveries is left to the caller. An id is handed out once per listener and is needed, with the
 * same event name, to remove it.
 */
#include "bridge/event_hub.h"

#include <algorithm>

namespace tamiro::bridge {

std::uint32_t EventHub::listen(std::string event, EventTarget target, std::int64_t handler) {
  const std::uint32_t id = nextId_++;
  listeners_.push_back({std::move(event), std::move(target), handler, id});
  return id;
}

void EventHub::unlisten(const std::string& event, std::uint32_t eventId) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.event == event && l.eventId == eventId; });
}

std::vector<EventDelivery> EventHub::toEveryone(const std::string& event) const {
  std::vector<EventDelivery> deliveries;
  for (const auto& l : listeners_) {
    if (l.event == event) deliveries.push_back({l.handler, l.eventId});
  }
  return deliveries;
}

std::vector<EventDelivery> EventHub::toLabel(const std::string& event, const std::string& label) const {
  std::vector<EventDelivery> deliveries;
  for (const auto& l : listeners_) {
    // A target of kind Any matches whatever its label holds; otherwise the labels must be equal,
    // so a listener for "main" is passed over when the source is "other".
    const bool wanted = l.target.kind == EventTarget::Kind::Any || l.target.label == label;
    if (l.event == event && wanted) deliveries.push_back({l.handler, l.eventId});
  }
  return deliveries;
}

}  // namespace tamiro::bridge
