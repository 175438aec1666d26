#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tamiro::assets {

// The type of an answer: known signatures of the bytes first (never for SVG,
// whose text could look like anything), then the extension of the requested
// path; anything unknown is served as HTML.
std::string_view contentTypeFor(std::string_view requestPath, std::span<const std::uint8_t> bytes);

}  // namespace tamiro::assets
