#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_table.h"

namespace tamiro::assets {

struct AssetAnswer {
  int status = 200;
  std::string contentType;
  std::vector<std::uint8_t> body;
  std::string key;  // the entry that answered; empty on failure
};

// Resolves a request path (query and fragment allowed) against a table sorted
// by key: the path's own entry, then with ".html", then with "/index.html",
// then the start page, so every in-app address loads the client.
AssetAnswer resolveAsset(std::span<const AssetEntry> table, std::string_view requestPath);

// The entry with exactly this key, or nullptr.
const AssetEntry* findAsset(std::span<const AssetEntry> table, std::string_view key);

}  // namespace tamiro::assets
