#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "downloads/download_outcome.h"

namespace tamiro::gtk {

// Saves the page's downloads in the user's download folder under the name the
// page suggests, made safe and numbered rather than replacing a file, and
// refuses downloads that are not the page's own. `report` hears how each one
// ended.
void saveDownloads(WebKitWebContext* context, std::string allowedOrigin,
                   std::function<void(const downloads::DownloadOutcome&)> report);

}  // namespace tamiro::gtk
