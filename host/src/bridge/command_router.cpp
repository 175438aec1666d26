#include "bridge/command_router.h"

#include <optional>

#include "bridge/command_grant.h"
#include "bridge/open_url_policy.h"

namespace tamiro::bridge {
namespace {

using nlohmann::json;

constexpr char kShellVersion[] = "0.1.0";
constexpr std::int64_t kMaxSafeInteger = 9007199254740991;  // the largest integer a page number holds exactly

Failure badArguments(const PageRequest& request, const std::string& why) {
  return fail("invalid arguments for " + request.command + ": " + why);
}

std::optional<std::string> stringField(const json& args, const char* name) {
  const auto it = args.find(name);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::int64_t> integerField(const json& args, const char* name) {
  const auto it = args.find(name);
  if (it == args.end() || !it->is_number_integer()) return std::nullopt;
  const auto value = it->get<std::int64_t>();
  if (value < 0 || value > kMaxSafeInteger) return std::nullopt;
  return value;
}

bool isEventName(const std::string& name) {
  if (name.empty() || name.size() > 256) return false;
  for (const char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                         c == '/' || c == ':' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

std::optional<EventTarget> targetField(const json& args) {
  const auto it = args.find("target");
  if (it == args.end() || it->is_null()) return EventTarget{};
  if (!it->is_object()) return std::nullopt;
  const auto kind = stringField(*it, "kind");
  if (kind == "Any") return EventTarget{};
  if (kind == "AnyLabel") {
    const auto label = stringField(*it, "label");
    if (!label) return std::nullopt;
    return EventTarget{EventTarget::Kind::AnyLabel, *label};
  }
  return std::nullopt;
}

Result<json> listen(const PageRequest& request, HostServices& host) {
  const auto event = stringField(request.args, "event");
  const auto handler = integerField(request.args, "handler");
  const auto target = targetField(request.args);
  if (!event || !isEventName(*event)) return badArguments(request, "`event` must be an event name");
  if (!handler) return badArguments(request, "`handler` must be a callback number");
  if (!target) return badArguments(request, "`target` must be {kind: \"Any\"} or {kind: \"AnyLabel\", label}");
  return json(host.events.listen(*event, *target, *handler));
}

Result<json> unlisten(const PageRequest& request, HostServices& host) {
  const auto event = stringField(request.args, "event");
  const auto eventId = integerField(request.args, "eventId");
  if (!event || !isEventName(*event)) return badArguments(request, "`event` must be an event name");
  if (!eventId || *eventId > UINT32_MAX) return badArguments(request, "`eventId` must be a listener number");
  host.events.unlisten(*event, static_cast<std::uint32_t>(*eventId));
  return json(nullptr);
}

Result<json> emit(const PageRequest& request, HostServices& host, bool toTarget) {
  const auto event = stringField(request.args, "event");
  if (!event || !isEventName(*event)) return badArguments(request, "`event` must be an event name");
  const json payload = request.args.value("payload", json(nullptr));
  if (!toTarget) {
    host.deliver(host.events.toEveryone(*event), *event, payload);
    return json(nullptr);
  }
  const auto target = targetField(request.args);
  if (!target) return badArguments(request, "`target` must be {kind: \"Any\"} or {kind: \"AnyLabel\", label}");
  host.deliver(target->kind == EventTarget::Kind::Any ? host.events.toEveryone(*event)
                                                      : host.events.toLabel(*event, target->label),
               *event, payload);
  return json(nullptr);
}

Result<json> openPath(const PageRequest& request, HostServices& host) {
  const auto path = stringField(request.args, "path");
  if (!path) return badArguments(request, "`path` must be a text");
  // Naming the program to open with would let the page start any program.
  if (request.args.contains("with") && !request.args["with"].is_null()) {
    return badArguments(request, "opening with a named program is not supported");
  }
  if (!isOpenablePath(*path)) {
    return fail("invalid arguments for plugin:shell|open: `path` must be a mailto:, tel:, http or https address");
  }
  if (auto opened = host.openWithDefaultHandler(*path); !opened) return fail(opened.error());
  return json(nullptr);
}

Result<json> windowQuery(const PageRequest& request, HostServices& host, const std::string& what) {
  const WindowFacts facts = host.windowFacts();
  if (const auto label = stringField(request.args, "label"); label && *label != facts.label) {
    return fail("there is no window labelled \"" + *label + "\"");
  }
  if (what == "title") return json(facts.title);
  if (what == "inner_size") return json{{"width", facts.innerWidth}, {"height", facts.innerHeight}};
  if (what == "outer_size") return json{{"width", facts.outerWidth}, {"height", facts.outerHeight}};
  if (what == "inner_position" || what == "outer_position") return json{{"x", facts.x}, {"y", facts.y}};
  if (what == "scale_factor") return json(facts.scaleFactor);
  if (what == "theme") return json(facts.theme);
  if (what == "is_focused") return json(facts.focused);
  if (what == "is_maximized") return json(facts.maximized);
  if (what == "is_minimized") return json(facts.minimized);
  if (what == "is_fullscreen") return json(facts.fullscreen);
  if (what == "is_visible") return json(facts.visible);
  if (what == "is_resizable") return json(facts.resizable);
  if (what == "is_decorated") return json(facts.decorated);
  if (what == "is_closable" || what == "is_maximizable" || what == "is_minimizable" || what == "is_enabled") {
    return json(true);
  }
  return fail(request.command + " is not available in this program");
}

}  // namespace

Result<json> routeCommand(const PageRequest& request, HostServices& host) {
  if (!isGranted(request.command)) {
    return fail("command " + request.command + " is not allowed: it is not granted to the main window");
  }
  const std::string& command = request.command;
  if (command == "plugin:event|listen") return listen(request, host);
  if (command == "plugin:event|unlisten") return unlisten(request, host);
  if (command == "plugin:event|emit") return emit(request, host, false);
  if (command == "plugin:event|emit_to") return emit(request, host, true);
  if (command == "plugin:deep-link|get_current") {
    const auto links = host.deepLinks.current();
    return links ? json(*links) : json(nullptr);
  }
  if (command == "plugin:shell|open") return openPath(request, host);
  if (command == "plugin:app|name") return json(host.productName);
  if (command == "plugin:app|version") return json(host.version);
  if (command == "plugin:app|shell_version") return json(kShellVersion);
  if (command.starts_with("plugin:window|")) return windowQuery(request, host, command.substr(14));
  return fail(command + " is not available in this program");
}

}  // namespace tamiro::bridge
