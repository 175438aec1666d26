#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tamiro::assets {

// The content type the packer stores with a file of the web client: known
// signatures of its bytes first (never for SVG, whose text could look like
// anything), then the extension of its path; anything unknown is HTML.
std::string_view contentTypeFor(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace tamiro::assets
