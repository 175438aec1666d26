/*
 * Escapes a text byte by byte in one pass, leaving bytes from 0x80 up as they are, so UTF-8
 * letters stay readable.
 */
#include "log_text.h"

#include <cstdio>

namespace tamiro {

std::string escapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      char hex[5];
      // Four characters and the terminator fill hex exactly: byte 0x1b gives \x1b.
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace tamiro
