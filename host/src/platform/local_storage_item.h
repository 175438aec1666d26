#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamiro::platform {

// One item of an origin's local storage as the web view left it on disk (an
// SQLite file holding ItemTable(key, value)), read without writing anything;
// nullopt when the file or the item is missing or cannot be read.
std::optional<std::vector<std::byte>> readLocalStorageItem(const std::string& file, std::string_view key);

}  // namespace tamiro::platform
