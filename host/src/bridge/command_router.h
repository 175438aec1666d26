#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/deep_links.h"
#include "bridge/event_hub.h"
#include "bridge/page_request.h"
#include "support/result.h"

namespace tamiro::bridge {

// What the page may read about its window.
struct WindowFacts {
  std::string label = "main";
  std::string title;
  int innerWidth = 0, innerHeight = 0, outerWidth = 0, outerHeight = 0;
  int x = 0, y = 0;
  double scaleFactor = 1;
  bool focused = false, maximized = false, minimized = false, fullscreen = false, visible = false;
  bool resizable = true, decorated = true;
  std::string theme = "light";
};

struct HostServices {
  EventHub& events;
  DeepLinkState& deepLinks;
  std::string productName;
  std::string version;
  std::function<Result<void>(const std::string& uri)> openWithDefaultHandler;
  std::function<WindowFacts()> windowFacts;
  // Calls the page callbacks of `deliveries` with {event, id, payload}.
  std::function<void(const std::vector<EventDelivery>& deliveries, const std::string& event,
                     const nlohmann::json& payload)>
      deliver;
};

// Answers one page call: checks the arguments' shape and returns the JSON result.
using CommandHandler = Result<nlohmann::json> (*)(const PageRequest& request, HostServices& host);

struct RoutedCommand {
  std::string_view command;
  CommandHandler handler;
};

// The commands this program answers, each with its handler; every one is
// granted to the main window.
std::span<const RoutedCommand> routedCommands();

// Runs one page call: refuses commands outside the grant, answers granted
// commands without a handler as not available, and hands the rest to their
// handler.
Result<nlohmann::json> routeCommand(const PageRequest& request, HostServices& host);

}  // namespace tamiro::bridge
