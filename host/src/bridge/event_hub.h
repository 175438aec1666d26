#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamiro::bridge {

// Whose events a page listener wants: every source, or only those with a label.
struct EventTarget {
  enum class Kind { Any, AnyLabel };
  Kind kind = Kind::Any;
  std::string label;
};

struct EventDelivery {
  std::int64_t handler;   // the page callback's number
  std::uint32_t eventId;  // the listener's id, sent back as the record's `id`
};

// Page listeners of host events. Used only on the user-interface thread.
class EventHub {
 public:
  std::uint32_t listen(std::string event, EventTarget target, std::int64_t handler);
  void unlisten(const std::string& event, std::uint32_t eventId);

  // Every listener of `event`, whatever its target.
  std::vector<EventDelivery> toEveryone(const std::string& event) const;
  // Listeners of `event` whose target takes events of the source `label`.
  std::vector<EventDelivery> toLabel(const std::string& event, const std::string& label) const;

  std::size_t size() const { return listeners_.size(); }

 private:
  struct Listener {
    std::string event;
    EventTarget target;
    std::int64_t handler;
    std::uint32_t eventId;
  };
  std::vector<Listener> listeners_;
  std::uint32_t nextId_ = 1;
};

}  // namespace tamiro::bridge
