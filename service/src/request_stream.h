#pragma once

#include <httplib.h>

#include <chrono>
#include <string>

namespace tamiro {

// The bytes of one connection as cpp-httplib reads them, with a deadline for
// the whole request head and another for the whole body: a client that sends
// a byte now and then cannot keep a request open. It also keeps the head as
// it came, so header values can be taken as sent.
class RequestStream : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  RequestStream(socket_t socket, std::chrono::milliseconds writeTimeout);

  // Starts reading a request head, which must be complete by `deadline`.
  void expectHead(Clock::time_point deadline);
  // The head has been read; the body must be complete by `deadline`.
  void expectBody(Clock::time_point deadline);
  // The request head, exactly as received.
  const std::string& head() const { return head_; }
  // Bytes of the next request already received.
  bool hasBuffered() const { return begin_ < end_; }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_; }

 private:
  // Waits until the socket has bytes or the deadline passes.
  bool waitReadable() const;

  socket_t socket_;
  std::chrono::milliseconds writeTimeout_;
  Clock::time_point deadline_;
  bool keepingHead_ = false;
  std::string head_;
  char buffer_[4096] = {};
  size_t begin_ = 0;
  size_t end_ = 0;
};

}  // namespace tamiro
