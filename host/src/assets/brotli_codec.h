#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/result.h"

namespace tamiro::assets {

// Decompresses a whole Brotli stream that is expected to yield `expectedSize`
// bytes; a corrupt stream or a size mismatch is an error, never a partial file.
Result<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> compressed, std::size_t expectedSize);

}  // namespace tamiro::assets
