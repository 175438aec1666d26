/*
 * Decides by comparing text, case-sensitively and without parsing, whether an address belongs to
 * an origin, directly or as a blob: object.
 */
#include "app/in_process_origin.h"

namespace tamiro::app {

bool isWithinOrigin(std::string_view uri, std::string_view origin) {
  if (!uri.starts_with(origin)) return false;
  if (uri.size() == origin.size()) return true;
  const char next = uri[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

bool isObjectOfOrigin(std::string_view uri, std::string_view origin) {
  constexpr std::string_view kObjectScheme = "blob:";
  if (!uri.starts_with(kObjectScheme)) return false;
  const std::string_view object = uri.substr(kObjectScheme.size());
  return object.starts_with(origin) && object.substr(origin.size()).starts_with('/');
}

}  // namespace tamiro::app
