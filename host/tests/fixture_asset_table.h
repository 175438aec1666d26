#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "assets/asset_table.h"

namespace tamiro::testing {

// A small asset table built in memory, compressed like the real one.
class FixtureAssetTable {
 public:
  explicit FixtureAssetTable(std::vector<std::pair<std::string, std::string>> files);
  std::span<const assets::AssetEntry> entries() const { return entries_; }

 private:
  std::vector<std::string> keys_;
  std::vector<std::vector<std::uint8_t>> compressed_;
  std::vector<assets::AssetEntry> entries_;
};

std::vector<std::uint8_t> brotliCompress(std::span<const std::uint8_t> bytes);

}  // namespace tamiro::testing
