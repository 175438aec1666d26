#pragma once

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "request_head.h"

namespace tamiro {

struct ConnectionLimits {
  size_t maxConnections = 512;
  size_t maxPerAddress = 64;
  // Of maxConnections, how many only serve requests with a valid session
  // once the rest are taken.
  size_t reservedForSignedIn = 128;
  HeadLimits head;
  std::chrono::milliseconds headDeadline{10000};      // whole request line and fields
  std::chrono::milliseconds bodyDeadline{120000};     // whole body, on routes that take large ones
  std::chrono::milliseconds smallBodyDeadline{5000};  // whole body, on routes that take small forms
  std::chrono::milliseconds bodyPaceGrace{5000};      // before the minimum pace applies
  uint64_t minBodyBytesPerSecond = 1024;
  std::chrono::milliseconds writeTimeout{10000};
  std::chrono::seconds keepAlive{5};
};

using RequestCheck = std::function<bool(const httplib::Request&)>;

// cpp-httplib's server with limits per connection: how many connections in
// all and per client address, with some kept for signed-in callers; a size
// limit and a deadline for each request head, checked before it is parsed;
// a deadline and a minimum pace for each body. An answer given before its
// request's body was read ends the connection, as does one with neither a
// length nor chunks; an expectation of 100
// Continue is kept only where a body is to be read. Header values are taken
// as sent, without percent-decoding.
class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(ConnectionLimits limits);

  // Whether a request carries a valid session.
  void setSignInCheck(RequestCheck check) { signedIn_ = std::move(check); }
  // Whether a request may carry a large body, and so has the longer deadline.
  void setLargeBodyCheck(RequestCheck check) { takesLargeBody_ = std::move(check); }

 private:
  struct Slot {
    bool admitted = false;
    bool reserved = false;  // in the part kept for signed-in callers
    uint64_t id = 0;
  };
  struct ReservedConnection {
    uint64_t id;
    socket_t socket;
    bool signedIn;
  };

  bool process_and_close_socket(socket_t sock) override;
  // Serves requests on an admitted connection until it is to close.
  bool serve(socket_t sock, const Slot& slot);

  // Counts the connection in; not admitted when a limit is reached.
  Slot admit(const std::string& address, socket_t sock);
  // A reserved connection showed a valid session; false if it was pushed out meanwhile.
  bool keepReserved(const Slot& slot);
  void release(const std::string& address, const Slot& slot);
  // Waits for the first byte of the next request while the server runs.
  bool waitForRequest(socket_t sock, bool buffered) const;
  bool headSignedIn(const std::string& head) const;

  ConnectionLimits limits_;
  RequestCheck signedIn_;
  RequestCheck takesLargeBody_;
  std::mutex mutex_;  // guards what follows, shared by every connection thread
  size_t general_ = 0;
  std::vector<ReservedConnection> reserved_;  // oldest first
  uint64_t nextId_ = 0;
  std::map<std::string, size_t> perAddress_;
};

}  // namespace tamiro
