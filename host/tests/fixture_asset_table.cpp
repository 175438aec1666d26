#include "fixture_asset_table.h"

#include <brotli/encode.h>

#include <algorithm>
#include <stdexcept>

namespace tamiro::testing {

std::vector<std::uint8_t> brotliCompress(std::span<const std::uint8_t> bytes) {
  std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size()) + 16;
  std::vector<std::uint8_t> out(size);
  if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(), &size,
                             out.data())) {
    throw std::runtime_error("compression failed");
  }
  out.resize(size);
  return out;
}

FixtureAssetTable::FixtureAssetTable(std::vector<std::pair<std::string, std::string>> files) {
  std::ranges::sort(files);
  keys_.reserve(files.size());
  compressed_.reserve(files.size());
  for (const auto& [key, content] : files) {
    keys_.push_back(key);
    compressed_.push_back(
        brotliCompress(std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size())));
    entries_.push_back({keys_.back(), compressed_.back(), content.size(), {}});
  }
}

}  // namespace tamiro::testing
