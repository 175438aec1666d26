#pragma once

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace tamiro {

// The bytes of one connection as cpp-httplib reads them. The service reads
// each request head itself first, within a deadline and a size limit, so it
// can be checked before cpp-httplib parses it; the body then has a deadline
// of its own and must keep arriving at a minimum pace, so a client that
// sends a byte now and then cannot keep a request open.
class RequestStream : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  enum class HeadResult { Complete, TooLarge, Ended };

  // How long a body may take: all of it by `deadline`, and from `paceFrom`
  // on at least `minBytesPerSecond` on average counted from there.
  struct BodyPace {
    Clock::time_point deadline;
    Clock::time_point paceFrom;
    uint64_t minBytesPerSecond = 0;  // 0: only the deadline
  };

  RequestStream(socket_t socket, std::chrono::milliseconds writeTimeout);

  // Receives the next request head, which must be complete by `deadline`
  // and at most `maxBytes` long. Ended: the client closed, failed or missed
  // the deadline.
  HeadResult readHead(Clock::time_point deadline, size_t maxBytes);
  // The head just read, exactly as received.
  const std::string& head() const { return head_; }
  void expectBody(const BodyPace& pace) { pace_ = pace; }
  // Bytes after the head handed to the reader since the head was read.
  uint64_t bodyBytesRead() const { return handedOut_ > head_.size() ? handedOut_ - head_.size() : 0; }
  // Bytes of the next request already received.
  bool hasBuffered() const { return begin_ < pending_.size(); }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_; }

 private:
  // When reading must give up: the deadline, or sooner if the body is behind its pace.
  Clock::time_point readBy() const;
  // Waits until the socket has bytes or the time to read is up.
  bool waitReadable() const;
  // Appends up to `most` received bytes to pending_.
  ssize_t receive(size_t most);

  socket_t socket_;
  std::chrono::milliseconds writeTimeout_;
  BodyPace pace_;
  std::string head_;
  uint64_t handedOut_ = 0;
  std::string pending_;  // received, not yet handed out from begin_ on
  size_t begin_ = 0;
};

}  // namespace tamiro
