#pragma once

#include <webkit2/webkit2.h>

#include <span>

#include "assets/asset_table.h"

namespace tamiro::gtk {

// Serves the asset table under the in-process origin of `context`: registers
// the scheme, marks it secure and CORS-enabled, and answers every request.
void registerAssetScheme(WebKitWebContext* context, std::span<const assets::AssetEntry> table);

}  // namespace tamiro::gtk
