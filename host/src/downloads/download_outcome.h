#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace tamiro::downloads {

// The host event that tells the page how each download it started ended.
inline constexpr char kDownloadFinishedEvent[] = "download://finished";

struct DownloadOutcome {
  std::string name;                    // the name the download asked for, made safe
  std::optional<std::string> savedAs;  // the file name it was saved under
  std::optional<std::string> error;    // why it was not saved
};

// {name, savedAs, error}, the two last null when they do not apply.
nlohmann::json toPayload(const DownloadOutcome& outcome);

}  // namespace tamiro::downloads
