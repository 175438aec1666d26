#pragma once

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace tamiro {

struct ConnectionLimits {
  size_t maxConnections = 512;
  size_t maxPerAddress = 64;
  std::chrono::milliseconds headDeadline{10000};   // whole request line and headers
  std::chrono::milliseconds bodyDeadline{120000};  // whole body, up to the largest one allowed
  std::chrono::milliseconds writeTimeout{10000};
  std::chrono::seconds keepAlive{5};
};

// cpp-httplib's server with limits per connection: how many connections in
// all and per client address, and a deadline for the head and for the body
// of each request. Header values are taken as sent, without percent-decoding.
class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(ConnectionLimits limits);

 private:
  bool process_and_close_socket(socket_t sock) override;

  // Counts the connection in; false when a limit is reached.
  bool admit(const std::string& address);
  void release(const std::string& address);
  // Waits for the first byte of the next request while the server runs.
  bool waitForRequest(socket_t sock, bool buffered) const;

  ConnectionLimits limits_;
  std::mutex mutex_;  // guards the counts, shared by every connection thread
  size_t total_ = 0;
  std::map<std::string, size_t> perAddress_;
};

}  // namespace tamiro
