#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "background_queue.h"
#include "http_support.h"

namespace tamiro {

struct Mail {
  std::string to, subject, text, link;
};

// Stand-in for an e-mail gateway: each message becomes a JSON file in the
// outbox folder, and standard output names recipient and subject only.
class Outbox {
 public:
  explicit Outbox(std::string folder);
  void send(const std::string& to, const std::string& subject, const std::string& text, const std::string& link);
  // Runs `compose` on the outbox's own thread, after those before it, and
  // sends the mail it yields, if any: the request that asked for it answers
  // without waiting, and in the same time whether there is a mail or not.
  void sendLater(std::function<std::optional<Mail>()> compose);
  // Every message, oldest first, once those being composed are sent.
  json list() const;

 private:
  std::string folder_;
  mutable std::mutex mutex_;  // keeps file names unique and listing consistent
  long sequence_ = 0;
  BackgroundQueue later_;  // last: its jobs send through the members above
};

}  // namespace tamiro
