/*
 * Turns a download's result into a JSON object that holds all three keys, with null for an unset
 * optional.
 */
#include "downloads/download_outcome.h"

namespace tamiro::downloads {

nlohmann::json toPayload(const DownloadOutcome& outcome) {
  return {{"name", outcome.name},
          {"savedAs", outcome.savedAs ? nlohmann::json(*outcome.savedAs) : nlohmann::json(nullptr)},
          {"error", outcome.error ? nlohmann::json(*outcome.error) : nlohmann::json(nullptr)}};
}

}  // namespace tamiro::downloads
