/*
 * Feeds one connection's bytes to cpp-httplib from a buffer in front of the socket and limits the
 * waits with poll. readHead collects a whole head and copies it to head_ but leaves it in
 * pending_, so read hands the same bytes out again before the body. expectBody has to follow
 * readHead, which resets the pace to the head's own deadline. Bytes beyond the current request
 * stay in pending_ for the next readHead.
 */
#include "request_stream.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "request_head.h"

namespace tamiro {
namespace {

constexpr size_t kReceiveBytes = 4096;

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
    // poll takes a negative timeout as forever, hence the floor of 0.
    ready = ::poll(&entry, 1, std::max(timeoutMs, 0));
  } while (ready < 0 && errno == EINTR);
  // A hang-up or a socket error also counts as ready; the recv or send that follows reports it.
  return ready > 0;
}

}  // namespace

// Both times start at now, so reads that need the socket time out until readHead sets a deadline.
RequestStream::RequestStream(socket_t socket, std::chrono::milliseconds writeTimeout)
    : socket_(socket), writeTimeout_(writeTimeout), pace_{Clock::now(), Clock::now(), 0} {}

RequestStream::HeadResult RequestStream::readHead(Clock::time_point deadline, size_t maxBytes) {
  pending_.erase(0, begin_);  // what is left may start the next request
  begin_ = 0;
  pace_ = {deadline, deadline, 0};
  size_t looked = 0;
  for (;;) {
    const size_t end = headEnd(pending_, looked);
    if (end != std::string::npos) {
      if (end > maxBytes) return HeadResult::TooLarge;
      head_.assign(pending_, 0, end);
      handedOut_ = 0;
      return HeadResult::Complete;
    }
    if (pending_.size() > maxBytes) return HeadResult::TooLarge;
    // After "\r\n\r" the LF sits at size - 2 and must be looked at again once the last LF arrives.
    looked = pending_.size() < 2 ? 0 : pending_.size() - 2;
    if (!waitReadable() || receive(kReceiveBytes) <= 0) return HeadResult::Ended;
  }
}

RequestStream::Clock::time_point RequestStream::readBy() const {
  if (pace_.minBytesPerSecond == 0) return pace_.deadline;
  // At 1000 bytes per second, 5000 body bytes move the limit to paceFrom + 5 s. With no bytes read
  // it is paceFrom itself.
  const auto earned = std::chrono::microseconds(bodyBytesRead() * 1000000 / pace_.minBytesPerSecond);
  return std::min(pace_.deadline, pace_.paceFrom + earned);
}

bool RequestStream::waitReadable() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(readBy() - Clock::now()).count();
  return left > 0 && pollFor(socket_, POLLIN, static_cast<int>(left));
}

bool RequestStream::is_readable() const { return hasBuffered() || waitReadable(); }

bool RequestStream::is_writable() const { return pollFor(socket_, POLLOUT, static_cast<int>(writeTimeout_.count())); }

ssize_t RequestStream::receive(size_t most) {
  const size_t had = pending_.size();
  pending_.resize(had + most);
  const ssize_t received = ::recv(socket_, pending_.data() + had, most, 0);
  // recv returns 0 on close and -1 on failure; both cut pending_ back to its old size.
  pending_.resize(had + static_cast<size_t>(std::max<ssize_t>(received, 0)));
  return received;
}

ssize_t RequestStream::read(char* ptr, size_t size) {
  if (!hasBuffered()) {
    pending_.clear();
    begin_ = 0;
    if (!waitReadable()) return -1;
    // A large read of the body goes straight to the caller.
    if (size >= kReceiveBytes) {
      const ssize_t received = ::recv(socket_, ptr, size, 0);
      // This path bypasses pending_, so it must count here or the body would seem to fall behind
      // its pace.
      if (received > 0) handedOut_ += static_cast<uint64_t>(received);
      return received;
    }
    const ssize_t received = receive(kReceiveBytes);
    if (received <= 0) return received;
  }
  const size_t count = std::min(size, pending_.size() - begin_);
  std::memcpy(ptr, pending_.data() + begin_, count);
  begin_ += count;
  handedOut_ += count;
  return static_cast<ssize_t>(count);
}

ssize_t RequestStream::write(const char* ptr, size_t size) {
  if (!is_writable()) return -1;
  // MSG_NOSIGNAL makes a closed connection an error return instead of a SIGPIPE, which by default
  // ends the process. Fewer than `size` bytes may be sent.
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
