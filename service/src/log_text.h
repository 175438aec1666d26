#pragma once

#include <string>
#include <string_view>

namespace tamiro {

// A value as it may appear in a log line or a mail header: control
// characters (line breaks among them) shown as \n, \r, \t or \xHH, and a
// backslash doubled, so no value can start a line of its own.
std::string escapeControls(std::string_view text);

}  // namespace tamiro
