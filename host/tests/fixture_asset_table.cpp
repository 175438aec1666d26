/*
 * Compresses in-memory files with Brotli and lists them, sorted by key, as asset entries over the
 * strings and streams the table object keeps.
 */
#include "fixture_asset_table.h"

#include <brotli/encode.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tamiro::testing {
namespace {

std::vector<std::uint8_t> brotliCompress(std::span<const std::uint8_t> bytes) {
  std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size()) + 16;
  std::vector<std::uint8_t> out(size);
  if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(), &size,
                             out.data())) {
    throw std::runtime_error("compression failed");
  }
  // The encoder took size as the room available and gave back the length written, so the unused
  // tail is cut off here.
  out.resize(size);
  return out;
}

}  // namespace

FixtureAssetTable::FixtureAssetTable(std::vector<FixtureFile> files) : files_(std::move(files)) {
  // Sorting moves the strings, so it has to come before any entry refers to them.
  std::ranges::sort(files_, {}, &FixtureFile::key);
  compressed_.reserve(files_.size());
  for (const auto& file : files_) {
    compressed_.push_back(
        brotliCompress(std::span(reinterpret_cast<const std::uint8_t*>(file.content.data()), file.content.size())));
    entries_.push_back({file.key, compressed_.back(), file.content.size(), file.contentType});
  }
}

}  // namespace tamiro::testing
