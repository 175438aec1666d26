#pragma once

#include <string>

namespace tamiro::testing {

// A plain TCP connection to the test service, for requests no HTTP client
// would send: partial heads, bodies that never come, a chosen source address.
// The status of the answer at the start of `answer`, or 0 when there is none.
int statusOf(const std::string& answer);

class RawConnection {
 public:
  // `from` is a loopback address to connect from ("127.0.0.2"), or empty.
  explicit RawConnection(int port, const std::string& from = "");
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // False once the peer has closed or reset the connection.
  bool send(const std::string& bytes);
  // Everything that arrives until the peer closes or `seconds` pass.
  std::string receive(int seconds);
  // Whether the peer has closed (without waiting); what it sent is kept.
  bool closedByPeer();
  const std::string& received() const { return received_; }

 private:
  int socket_ = -1;
  std::string received_;
};

}  // namespace tamiro::testing
