#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "assets/asset_table.h"

namespace tamiro::testing {

struct FixtureFile {
  std::string key;
  std::string contentType;
  std::string content;
};

// A small asset table built in memory, compressed like the real one.
class FixtureAssetTable {
 public:
  explicit FixtureAssetTable(std::vector<FixtureFile> files);
  // The entries point into the files and streams held here.
  FixtureAssetTable(const FixtureAssetTable&) = delete;
  FixtureAssetTable& operator=(const FixtureAssetTable&) = delete;

  std::span<const assets::AssetEntry> entries() const { return entries_; }

 private:
  std::vector<FixtureFile> files_;
  std::vector<std::vector<std::uint8_t>> compressed_;
  std::vector<assets::AssetEntry> entries_;
};

}  // namespace tamiro::testing
