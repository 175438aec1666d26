#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tamiro::assets {

// One file of the built web client, stored Brotli-compressed in the
// executable's read-only data.
struct AssetEntry {
  std::string_view key;                      // "/"-path, e.g. "/assets/index-1a2b.js"
  std::span<const std::uint8_t> compressed;  // Brotli stream
  std::size_t size;                          // bytes after decompression
  std::string_view contentType;              // decided by the packer, e.g. "text/javascript"
};

// The generated table of the web client, sorted by key.
std::span<const AssetEntry> embeddedAssetTable();

}  // namespace tamiro::assets
