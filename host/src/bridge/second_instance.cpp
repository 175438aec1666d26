/*
 * Covers both ends of a hand-over between launches. The later launch can ask why its message would
 * not fit, and the first instance can describe the arguments it received and act on a deep link
 * among them. Nothing is sent from here: the results are texts or deliveries for the caller to
 * use.
 */
#include "bridge/second_instance.h"

#include <cstdio>

namespace tamiro::bridge {
namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  // Unsigned, so that bytes of 0x80 and above don't turn negative and pass for control characters
  // below; UTF-8 text goes through unchanged.
  for (const unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char escaped[12];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::string secondInstanceDiagnostic(const std::vector<std::string>& arguments) {
  std::string list = "[";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) list += ", ";
    list += quoted(arguments[i]);
  }
  list += "]";
  return "a new app instance was opened with " + list + " and the deep link event was already triggered";
}

std::optional<std::string> handOverRefusal(const InstanceMessage& message) {
  // Asks the encoder itself, so this answer cannot disagree with what encoding does. It fails for
  // too many arguments or too many bytes; once the count is ruled out below, size is the reason
  // left.
  if (encodeInstanceMessage(message)) return std::nullopt;
  if (message.arguments.size() > kMaxInstanceArguments) {
    return "too many arguments to hand to the running window (" + std::to_string(message.arguments.size()) +
           "; at most " + std::to_string(kMaxInstanceArguments) + ")";
  }
  std::size_t bytes = message.workingDirectory.size();
  for (const auto& argument : message.arguments) bytes += argument.size();
  const std::string what = deepLinkFromArguments(message.arguments) ? "the link is" : "the arguments are";
  return what + " too long to hand to the running window (" + std::to_string(bytes) + " bytes; at most " +
         std::to_string(kMaxInstanceMessageBytes) + " with the working folder)";
}

std::vector<EventDelivery> handleSecondInstance(const std::vector<std::string>& arguments, DeepLinkState& links,
                                                const EventHub& events) {
  const auto link = deepLinkFromArguments(arguments);
  if (!link) return {};
  // Stored before the deliveries are returned, so a listener that reads the list when it is told
  // of the event finds this link or a newer one.
  links.replace(*link);
  return events.toEveryone(kDeepLinkEvent);
}

}  // namespace tamiro::bridge
