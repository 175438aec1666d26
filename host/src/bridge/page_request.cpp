/*
 * Turns the text of a page call into a command and its arguments, testing size, JSON shape,
 * command name and arguments in that order and stopping at the first failure. The size test comes
 * first so that oversized text is never parsed.
 */
#include "bridge/page_request.h"

namespace tamiro::bridge {

Result<PageRequest> decodePageRequest(std::string_view text) {
  if (text.size() > kMaxPageRequestBytes) return fail("host call refused: the request is too large");
  // Depth is bounded by the size limit; exceptions are off so bad text is a value.
  nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    return fail("host call refused: the request is not a JSON object");
  }
  const auto cmd = message.find("cmd");
  // The name must be a string of 1 to 256 bytes, which also bounds the error message below that
  // repeats it.
  if (cmd == message.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty() ||
      cmd->get_ref<const std::string&>().size() > 256) {
    return fail("host call refused: the request names no command");
  }
  PageRequest request;
  request.command = cmd->get<std::string>();
  // Missing and null arguments both keep the default empty object, so the result's args is an
  // object in every case; an array or a number is refused.
  if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
    if (!args->is_object()) {
      return fail("host call refused: the arguments of " + request.command + " are not an object");
    }
    request.args = *args;
  }
  return request;
}

}  // namespace tamiro::bridge
