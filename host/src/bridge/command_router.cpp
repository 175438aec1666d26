/*
 * Answers the commands the page posts to the host. routeCommand checks the grant, finds the
 * command's row in kRoutes and calls its handler, which reads its arguments from the request's
 * JSON and works through the HostServices it is given. The handlers for events and for opening an
 * address touch a service only after their arguments have passed. No changing state is kept here:
 * listeners, deep links and window facts are reached through HostServices.
 */
#include "bridge/command_router.h"

#include <algorithm>
#include <optional>

#include "bridge/command_grant.h"
#include "bridge/open_url_policy.h"

namespace tamiro::bridge {
namespace {

using nlohmann::json;

constexpr char kShellVersion[] = "0.1.0";
constexpr std::int64_t kMaxSafeInteger = 9007199254740991;  // the largest integer a page number holds exactly

// Names the command in the error, so the page can tell which call was refused.
Failure badArguments(const PageRequest& request, const std::string& why) {
  return fail("invalid arguments for " + request.command + ": " + why);
}

// A missing field and one of another type both give nullopt, so callers need a single test. On
// JSON that is not an object, find returns end() and the result is the same.
std::optional<std::string> stringField(const json& args, const char* name) {
  const auto it = args.find(name);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::int64_t> integerField(const json& args, const char* name) {
  const auto it = args.find(name);
  // A number written as 1.0 is a floating-point value in JSON and is refused here.
  if (it == args.end() || !it->is_number_integer()) return std::nullopt;
  const auto value = it->get<std::int64_t>();
  // An unsigned value of 2^63 or more turns negative in the conversion above, so the lower bound
  // catches it too.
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

// An absent or null target means Any, while nullopt means a malformed one, so callers can tell a
// default from an error.
std::optional<EventTarget> targetField(const json& args) {
  const auto it = args.find("target");
  if (it == args.end() || it->is_null()) return EventTarget{};
  if (!it->is_object()) return std::nullopt;
  const auto kind = stringField(*it, "kind");
  // A missing `kind` is an empty optional, which equals neither word and ends at the final
  // nullopt.
  if (kind == "Any") return EventTarget{};
  if (kind == "AnyLabel") {
    const auto label = stringField(*it, "label");
    if (!label) return std::nullopt;
    return EventTarget{EventTarget::Kind::AnyLabel, *label};
  }
  return std::nullopt;
}

// The three fields are read first and then checked in turn, so the first bad one is reported and
// nothing is registered unless all are good.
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
  // The range test must come before the cast to 32 bits: 4294967296 would become 0 and name
  // another listener.
  if (!eventId || *eventId > UINT32_MAX) return badArguments(request, "`eventId` must be a listener number");
  host.events.unlisten(*event, static_cast<std::uint32_t>(*eventId));
  return json(nullptr);
}

// Every listener of the event, or (emit_to) those whose target takes the named one.
Result<json> emit(const PageRequest& request, HostServices& host, bool toTarget) {
  const auto event = stringField(request.args, "event");
  if (!event || !isEventName(*event)) return badArguments(request, "`event` must be an event name");
  // `event` was found above, so args is surely an object here; value() throws on any other JSON
  // type. A missing payload is delivered as null.
  const json payload = request.args.value("payload", json(nullptr));
  // A plain emit returns here without looking at `target`, even if the page sent one.
  if (!toTarget) {
    host.deliver(host.events.toEveryone(*event), *event, payload);
    return json(nullptr);
  }
  const auto target = targetField(request.args);
  if (!target) return badArguments(request, "`target` must be {kind: \"Any\"} or {kind: \"AnyLabel\", label}");
  // With kind Any, or no target at all, emit_to reaches the same listeners as emit.
  host.deliver(target->kind == EventTarget::Kind::Any ? host.events.toEveryone(*event)
                                                      : host.events.toLabel(*event, target->label),
               *event, payload);
  return json(nullptr);
}

// kRoutes stores plain function pointers taking two parameters, so the flag of emit is fixed by
// these two wrappers.
Result<json> emitToEveryone(const PageRequest& request, HostServices& host) { return emit(request, host, false); }
Result<json> emitToTarget(const PageRequest& request, HostServices& host) { return emit(request, host, true); }

Result<json> currentDeepLinks(const PageRequest&, HostServices& host) {
  const auto links = host.deepLinks.current();
  // The page gets null when no link is held, otherwise an array of texts.
  return links ? json(*links) : json(nullptr);
}

Result<json> appName(const PageRequest&, HostServices& host) { return json(host.productName); }
Result<json> appVersion(const PageRequest&, HostServices& host) { return json(host.version); }
Result<json> shellVersion(const PageRequest&, HostServices&) { return json(kShellVersion); }

// The presence of `with` must be tested before it is read, because operator[] on a constant JSON
// object is undefined for a missing key. An explicit null counts as absent.
Result<json> openPath(const PageRequest& request, HostServices& host) {
  const auto path = stringField(request.args, "path");
  if (!path) return badArguments(request, "`path` must be a text");
  // Naming the program to open with would let the page start any program.
  if (request.args.contains("with") && !request.args["with"].is_null()) {
    return badArguments(request, "opening with a named program is not supported");
  }
  // This check has to stay ahead of the call below, which hands the address to the desktop's
  // handler.
  if (!isOpenablePath(*path)) {
    return fail("invalid arguments for plugin:shell|open: `path` must be a mailto:, tel:, http or https address");
  }
  if (auto opened = host.openWithDefaultHandler(*path); !opened) return fail(opened.error());
  return json(nullptr);
}

// One fact about the window, read after checking that the call names this
// window (or none).
using WindowReader = json (*)(const WindowFacts& facts);

Result<json> readWindow(const PageRequest& request, HostServices& host, WindowReader read) {
  // The facts are fetched once per call, so the label check and the answer use the same snapshot.
  const WindowFacts facts = host.windowFacts();
  if (const auto label = stringField(request.args, "label"); label && *label != facts.label) {
    return fail("there is no window labelled \"" + *label + "\"");
  }
  return read(facts);
}

// A handler per fact; the work is shared in readWindow.
template <WindowReader Read>
Result<json> windowQuery(const PageRequest& request, HostServices& host) {
  // Read is a template parameter rather than an argument, so each instance has the exact signature
  // of CommandHandler and can stand in the table.
  return readWindow(request, host, Read);
}

template <auto Field>
json fact(const WindowFacts& facts) {
  // Field points to a member of WindowFacts and its type decides the JSON type: title gives a
  // string, focused a boolean, scaleFactor a number.
  return json(facts.*Field);
}
// The JSON library turns a braced list of pairs that start with a text into an object, such as
// {"width": 940, "height": 600}.
json innerSize(const WindowFacts& facts) { return {{"width", facts.innerWidth}, {"height", facts.innerHeight}}; }
json outerSize(const WindowFacts& facts) { return {{"width", facts.outerWidth}, {"height", facts.outerHeight}}; }
// WindowFacts holds a single x and y, so inner_position and outer_position both answer with this
// pair.
json position(const WindowFacts& facts) { return {{"x", facts.x}, {"y", facts.y}}; }
// The window can always be closed, maximized, minimized and used.
json always(const WindowFacts&) { return json(true); }

// The lookup is linear, so rows may stand in any order. A new command needs a row here and a place
// in the grant; with the row alone, routeCommand still refuses it.
constexpr RoutedCommand kRoutes[] = {
    {"plugin:app|name", appName},
    {"plugin:app|version", appVersion},
    {"plugin:app|shell_version", shellVersion},

    {"plugin:event|emit", emitToEveryone},
    {"plugin:event|emit_to", emitToTarget},
    {"plugin:event|listen", listen},
    {"plugin:event|unlisten", unlisten},

    {"plugin:deep-link|get_current", currentDeepLinks},

    {"plugin:shell|open", openPath},

    {"plugin:window|title", windowQuery<fact<&WindowFacts::title>>},
    {"plugin:window|inner_size", windowQuery<innerSize>},
    {"plugin:window|outer_size", windowQuery<outerSize>},
    {"plugin:window|inner_position", windowQuery<position>},
    {"plugin:window|outer_position", windowQuery<position>},
    {"plugin:window|scale_factor", windowQuery<fact<&WindowFacts::scaleFactor>>},
    {"plugin:window|theme", windowQuery<fact<&WindowFacts::theme>>},
    {"plugin:window|is_focused", windowQuery<fact<&WindowFacts::focused>>},
    {"plugin:window|is_maximized", windowQuery<fact<&WindowFacts::maximized>>},
    {"plugin:window|is_minimized", windowQuery<fact<&WindowFacts::minimized>>},
    {"plugin:window|is_fullscreen", windowQuery<fact<&WindowFacts::fullscreen>>},
    {"plugin:window|is_visible", windowQuery<fact<&WindowFacts::visible>>},
    {"plugin:window|is_resizable", windowQuery<fact<&WindowFacts::resizable>>},
    {"plugin:window|is_decorated", windowQuery<fact<&WindowFacts::decorated>>},
    {"plugin:window|is_closable", windowQuery<always>},
    {"plugin:window|is_maximizable", windowQuery<always>},
    {"plugin:window|is_minimizable", windowQuery<always>},
    {"plugin:window|is_enabled", windowQuery<always>},
};

}  // namespace

// The span views a constant with static lifetime, so callers may keep it.
std::span<const RoutedCommand> routedCommands() { return kRoutes; }

// For "plugin:window|title" with label "main", the grant passes, the table gives windowQuery, and
// readWindow compares the label and returns the title. The grant is tested first, so an ungranted
// name gets the same refusal whether or not it has a row.
Result<json> routeCommand(const PageRequest& request, HostServices& host) {
  if (!isGranted(request.command)) {
    return fail("command " + request.command + " is not allowed: it is not granted to the main window");
  }
  const auto* route = std::ranges::find(kRoutes, std::string_view(request.command), &RoutedCommand::command);
  // A granted command may have no row, so the end must be ruled out before the handler is read.
  if (route == std::ranges::end(kRoutes)) return fail(request.command + " is not available in this program");
  return route->handler(request, host);
}

}  // namespace tamiro::bridge
