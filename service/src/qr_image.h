#pragma once

#include <optional>
#include <string>

namespace tamiro {

// A QR code of `text` as an SVG image data URL, or nothing if it does not fit.
std::optional<std::string> qrDataUrl(const std::string& text);

}  // namespace tamiro
