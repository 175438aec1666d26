#pragma once

#include <string>
#include <string_view>

namespace tamiro::downloads {

// The name a download is saved under, from the name the page suggests: one
// file name and never a path (separators, control and direction-changing
// characters and broken UTF-8 become "_", leading dots and spaces go), short
// enough to take a number, and "download" when nothing is left.
std::string safeDownloadName(std::string_view suggested);

// The `number`th alternative to `name` when a file of that name exists:
// "image.png" → "image (1).png"; 0 is the name itself.
std::string numberedName(std::string_view name, unsigned number);

// Whether a download of `uri` is the page's own: an object the page made
// (a blob: address of its origin) or an address of the origin itself.
bool isOwnDownload(std::string_view uri, std::string_view allowedOrigin);

}  // namespace tamiro::downloads
