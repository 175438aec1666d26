#include "request_stream.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace tamiro {
namespace {

void describeAddress(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

bool pollFor(socket_t socket, short events, int timeoutMs) {
  pollfd entry{socket, events, 0};
  int ready = 0;
  do {
    ready = ::poll(&entry, 1, std::max(timeoutMs, 0));
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

}  // namespace

RequestStream::RequestStream(socket_t socket, std::chrono::milliseconds writeTimeout)
    : socket_(socket), writeTimeout_(writeTimeout), deadline_(Clock::now()) {}

void RequestStream::expectHead(Clock::time_point deadline) {
  deadline_ = deadline;
  keepingHead_ = true;
  head_.clear();
}

void RequestStream::expectBody(Clock::time_point deadline) {
  deadline_ = deadline;
  keepingHead_ = false;
}

bool RequestStream::waitReadable() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
  return left > 0 && pollFor(socket_, POLLIN, static_cast<int>(left));
}

bool RequestStream::is_readable() const { return hasBuffered() || waitReadable(); }

bool RequestStream::is_writable() const { return pollFor(socket_, POLLOUT, static_cast<int>(writeTimeout_.count())); }

ssize_t RequestStream::read(char* ptr, size_t size) {
  if (!hasBuffered()) {
    if (!waitReadable()) return -1;
    // A large read of the body goes straight to the caller.
    if (size >= sizeof buffer_ && !keepingHead_) return ::recv(socket_, ptr, size, 0);
    const ssize_t received = ::recv(socket_, buffer_, sizeof buffer_, 0);
    if (received <= 0) return received;
    begin_ = 0;
    end_ = static_cast<size_t>(received);
  }
  const size_t count = std::min(size, end_ - begin_);
  std::memcpy(ptr, buffer_ + begin_, count);
  if (keepingHead_) head_.append(buffer_ + begin_, count);
  begin_ += count;
  return static_cast<ssize_t>(count);
}

ssize_t RequestStream::write(const char* ptr, size_t size) {
  if (!is_writable()) return -1;
  return ::send(socket_, ptr, size, MSG_NOSIGNAL);
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) describeAddress(address, ip, port);
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) describeAddress(address, ip, port);
}

}  // namespace tamiro
