#include "guarded_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "connection_threads.h"
#include "request_stream.h"
#include "router.h"

namespace tamiro {
namespace {

using Clock = RequestStream::Clock;

// The headers whose values name an account or an organization; cpp-httplib
// percent-decodes header values, so these are read again from the raw head.
constexpr const char* kVerbatimHeaders[] = {"Authorization", "X-TENANT-ID"};

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

void takeHeadersAsSent(const std::string& head, httplib::Request& req) {
  for (const char* name : kVerbatimHeaders) {
    if (!req.has_header(name)) continue;
    req.headers.erase(name);
    size_t start = head.find('\n');  // past the request line
    while (start != std::string::npos && start + 1 < head.size()) {
      const size_t end = head.find('\n', start + 1);
      const std::string_view line(head.data() + start + 1, (end == std::string::npos ? head.size() : end) - start - 1);
      const size_t colon = line.find(':');
      if (colon != std::string_view::npos && sameName(line.substr(0, colon), name)) {
        req.headers.emplace(name, std::string(trimmed(line.substr(colon + 1))));
      }
      start = end;
    }
  }
}

std::string peerAddress(socket_t sock) {
  std::string ip;
  int port = 0;
  RequestStream(sock, std::chrono::milliseconds(0)).get_remote_ip_and_port(ip, port);
  return ip;
}

void refuse(socket_t sock) {
  static const std::string kBody = R"({"message":"Too many connections; try again shortly"})";
  static const std::string kAnswer =
      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\nRetry-After: 1\r\n"
      "Connection: close\r\nContent-Length: " +
      std::to_string(kBody.size()) + "\r\n\r\n" + kBody;
  (void)::send(sock, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// After an answer that left a body unread, the client may still be sending
// it; closing at once would reset the connection and could destroy the
// answer before the client reads it. Reading on for a little lets it arrive.
void lingerBeforeClose(socket_t sock) {
  constexpr size_t kMostBytes = size_t{1} << 20;
  constexpr auto kLongest = std::chrono::seconds(1);
  ::shutdown(sock, SHUT_WR);
  const auto until = Clock::now() + kLongest;
  char sink[16384];
  for (size_t drained = 0; drained < kMostBytes;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd entry{sock, POLLIN, 0};
    if (left <= 0 || ::poll(&entry, 1, static_cast<int>(left)) <= 0) return;
    const ssize_t n = ::recv(sock, sink, sizeof sink, 0);
    if (n <= 0) return;
    drained += static_cast<size_t>(n);
  }
}

}  // namespace

GuardedServer::GuardedServer(ConnectionLimits limits) : limits_(limits) {
  new_task_queue = [] { return new ConnectionThreads(); };
}

bool GuardedServer::admit(const std::string& address) {
  std::lock_guard lock(mutex_);
  size_t& mine = perAddress_[address];
  if (total_ >= limits_.maxConnections || mine >= limits_.maxPerAddress) {
    if (mine == 0) perAddress_.erase(address);
    return false;
  }
  ++total_;
  ++mine;
  return true;
}

void GuardedServer::release(const std::string& address) {
  std::lock_guard lock(mutex_);
  --total_;
  if (--perAddress_[address] == 0) perAddress_.erase(address);
}

bool GuardedServer::waitForRequest(socket_t sock, bool buffered) const {
  if (buffered) return true;
  // Short slices, so that stop() is noticed while connections sit idle.
  constexpr int kSliceMs = 100;
  const auto until = Clock::now() + limits_.keepAlive;
  while (svr_sock_ != INVALID_SOCKET && Clock::now() < until) {
    pollfd entry{sock, POLLIN, 0};
    const int ready = ::poll(&entry, 1, kSliceMs);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
  return false;
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  const std::string address = peerAddress(sock);
  bool served = false;
  if (!admit(address)) {
    refuse(sock);
  } else {
    RequestStream stream(sock, limits_.writeTimeout);
    for (size_t left = keep_alive_max_count_; left > 0 && waitForRequest(sock, stream.hasBuffered()); --left) {
      stream.expectHead(Clock::now() + limits_.headDeadline);
      Router::closeAfterAnswer() = false;
      bool closed = false;
      served = process_request(stream, left == 1, closed, [&](httplib::Request& req) {
        stream.expectBody(Clock::now() + limits_.bodyDeadline);
        takeHeadersAsSent(stream.head(), req);
      });
      if (Router::closeAfterAnswer()) lingerBeforeClose(sock);
      if (!served || closed || Router::closeAfterAnswer()) break;
    }
    release(address);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

}  // namespace tamiro
