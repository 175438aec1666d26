#pragma once

#include <mutex>
#include <string>

#include "http_support.h"

namespace tamiro {

// Stand-in for an e-mail gateway: each message becomes a JSON file in the
// outbox folder, and standard output names recipient and subject only.
class Outbox {
 public:
  explicit Outbox(std::string folder);
  void send(const std::string& to, const std::string& subject, const std::string& text, const std::string& link);
  // Every message, oldest first.
  json list() const;

 private:
  std::string folder_;
  mutable std::mutex mutex_;  // keeps file names unique and listing consistent
  long sequence_ = 0;
};

}  // namespace tamiro
