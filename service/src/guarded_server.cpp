#include "guarded_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <variant>

#include "connection_threads.h"
#include "http_support.h"
#include "request_stream.h"

namespace tamiro {
namespace {

using Clock = RequestStream::Clock;

// The headers whose values name an account or an organization, or are
// compared with an allow-list; cpp-httplib percent-decodes header values, so
// these are read again from the raw head.
constexpr const char* kVerbatimHeaders[] = {"Authorization", "X-TENANT-ID", "Origin"};

constexpr const char* kBusy = "Too many connections; try again shortly";

void takeHeadersAsSent(const std::string& head, httplib::Request& req) {
  for (const char* name : kVerbatimHeaders) {
    if (!req.has_header(name)) continue;
    req.headers.erase(name);
    for (auto& value : fieldValues(head, name)) req.headers.emplace(name, std::move(value));
  }
}

// cpp-httplib reads the body by what it finds first in these fields; after
// the head's check they are made to say the one thing it meant.
void settleFraming(const BodyFraming& framing, httplib::Request& req) {
  req.headers.erase("Content-Length");
  req.headers.erase("Transfer-Encoding");
  if (framing.kind == BodyFraming::Kind::Length) req.set_header("Content-Length", std::to_string(framing.length));
  if (framing.kind == BodyFraming::Kind::Chunked) req.set_header("Transfer-Encoding", "chunked");
}

// 100 Continue invites a request's body. An HTTP/1.0 client does not know
// it, and a request that has no body, or whose body cpp-httplib does not read
// (only POST, PUT, PATCH and DELETE have theirs read), is answered without
// it. The expectation's name is compared in any letter case.
void keepContinueForABodyToRead(const BodyFraming& framing, httplib::Request& req) {
  if (!req.has_header("Expect")) return;
  std::string expectation = req.get_header_value("Expect");
  std::transform(expectation.begin(), expectation.end(), expectation.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  req.headers.erase("Expect");
  const bool bodyRead = req.method == "POST" || req.method == "PUT" || req.method == "PATCH" || req.method == "DELETE";
  if (expectation == "100-continue" && req.version != "HTTP/1.0" && framing.kind != BodyFraming::Kind::None &&
      bodyRead) {
    req.set_header("Expect", expectation);
  }
}

// The request being answered on this connection's thread, for the answer's
// last look before it is written.
struct Exchange {
  BodyFraming framing;
  const RequestStream& stream;
  // The answer has neither a length nor chunks: the end of the connection ends it.
  bool answerUnframed = false;

  // Whether the body may not have been read to its end, so that what follows
  // on the connection is not known to be the next request. A chunked body's
  // end is not tracked; its connection always closes.
  bool bodyLeft() const {
    if (framing.kind == BodyFraming::Kind::Chunked) return true;
    return framing.kind == BodyFraming::Kind::Length && stream.bodyBytesRead() < framing.length;
  }
};

Exchange*& currentExchange() {
  thread_local Exchange* exchange = nullptr;
  return exchange;
}

std::string peerAddress(socket_t sock) {
  std::string ip;
  int port = 0;
  RequestStream(sock, std::chrono::milliseconds(0)).get_remote_ip_and_port(ip, port);
  return ip;
}

const char* reasonPhrase(int status) {
  switch (status) {
    case 414:
      return "URI Too Long";
    case 431:
      return "Request Header Fields Too Large";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    default:
      return "Bad Request";
  }
}

std::string closingAnswer(int status, const std::string& message) {
  const std::string body = json{{"message", message}}.dump();
  std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
                       "\r\nContent-Type: application/json; charset=utf-8\r\n";
  if (status == 503) answer += "Retry-After: 1\r\n";
  return answer + "Connection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

void refuse(socket_t sock) {
  static const std::string kAnswer = closingAnswer(503, kBusy);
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

// Answers a request the service will not serve and ends its connection.
void answerAndClose(socket_t sock, int status, const std::string& message) {
  const std::string answer = closingAnswer(status, message);
  (void)::send(sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  lingerBeforeClose(sock);
}

}  // namespace

GuardedServer::GuardedServer(ConnectionLimits limits) : limits_(limits) {
  new_task_queue = [] { return new ConnectionThreads(); };
  set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    Exchange* exchange = currentExchange();
    if (!exchange) return;
    exchange->answerUnframed = !res.has_header("Content-Length") && !res.has_header("Transfer-Encoding");
    if (!exchange->bodyLeft() && !exchange->answerUnframed) return;
    res.headers.erase("Keep-Alive");
    res.headers.erase("Connection");
    res.set_header("Connection", "close");
  });
}

GuardedServer::Slot GuardedServer::admit(const std::string& address, socket_t sock) {
  std::lock_guard lock(mutex_);
  size_t& mine = perAddress_[address];
  const size_t reserve = std::min(limits_.reservedForSignedIn, limits_.maxConnections);
  Slot slot{true, false, ++nextId_};
  if (mine >= limits_.maxPerAddress) {
    slot.admitted = false;
  } else if (general_ < limits_.maxConnections - reserve) {
    ++general_;
  } else if (reserved_.size() < reserve) {
    slot.reserved = true;
    reserved_.push_back({slot.id, sock, false});
  } else {
    // Every reserved place is taken; the oldest one whose caller has not yet
    // shown a session makes way, so idle connections cannot hold them all.
    const auto waiting =
        std::find_if(reserved_.begin(), reserved_.end(), [](const ReservedConnection& c) { return !c.signedIn; });
    if (waiting == reserved_.end()) {
      slot.admitted = false;
    } else {
      ::shutdown(waiting->socket, SHUT_RDWR);
      reserved_.erase(waiting);
      slot.reserved = true;
      reserved_.push_back({slot.id, sock, false});
    }
  }
  if (slot.admitted)
    ++mine;
  else if (mine == 0)
    perAddress_.erase(address);
  return slot;
}

bool GuardedServer::keepReserved(const Slot& slot) {
  std::lock_guard lock(mutex_);
  const auto found =
      std::find_if(reserved_.begin(), reserved_.end(), [&](const ReservedConnection& c) { return c.id == slot.id; });
  if (found == reserved_.end()) return false;
  found->signedIn = true;
  return true;
}

void GuardedServer::release(const std::string& address, const Slot& slot) {
  std::lock_guard lock(mutex_);
  if (!slot.reserved) {
    --general_;
  } else {
    std::erase_if(reserved_, [&](const ReservedConnection& c) { return c.id == slot.id; });
  }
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

bool GuardedServer::headSignedIn(const std::string& head) const {
  const auto authorization = fieldValues(head, "Authorization");
  if (!signedIn_ || authorization.size() != 1) return false;
  httplib::Request probe;
  probe.headers.emplace("Authorization", authorization.front());
  return signedIn_(probe);
}

bool GuardedServer::serve(socket_t sock, const Slot& slot) {
  RequestStream stream(sock, limits_.writeTimeout);
  bool served = false;
  bool signedIn = !slot.reserved;
  for (size_t left = keep_alive_max_count_; left > 0 && waitForRequest(sock, stream.hasBuffered()); --left) {
    const auto got = stream.readHead(Clock::now() + limits_.headDeadline, limits_.head.maxBytes);
    if (got == RequestStream::HeadResult::Ended) break;
    const auto checked = got == RequestStream::HeadResult::TooLarge ? HeadRefusal{431, "The request head is too large"}
                                                                    : checkHead(stream.head(), limits_.head);
    if (const auto* refusal = std::get_if<HeadRefusal>(&checked)) {
      answerAndClose(sock, refusal->status, refusal->message);
      break;
    }
    if (!signedIn) {
      if (!headSignedIn(stream.head()) || !keepReserved(slot)) {
        answerAndClose(sock, 503, kBusy);
        break;
      }
      signedIn = true;
    }

    Exchange exchange{std::get<BodyFraming>(checked), stream};
    currentExchange() = &exchange;
    bool closed = false;
    served = process_request(stream, left == 1, closed, [&](httplib::Request& req) {
      const auto now = Clock::now();
      const bool large = takesLargeBody_ && takesLargeBody_(req);
      stream.expectBody({now + (large ? limits_.bodyDeadline : limits_.smallBodyDeadline), now + limits_.bodyPaceGrace,
                         limits_.minBodyBytesPerSecond});
      takeHeadersAsSent(stream.head(), req);
      settleFraming(exchange.framing, req);
      keepContinueForABodyToRead(exchange.framing, req);
    });
    currentExchange() = nullptr;
    if (exchange.bodyLeft()) {
      lingerBeforeClose(sock);
      break;
    }
    if (!served || closed || exchange.answerUnframed) break;
  }
  return served;
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  const std::string address = peerAddress(sock);
  bool served = false;
  const Slot slot = admit(address, sock);
  if (!slot.admitted) {
    refuse(sock);
  } else {
    served = serve(sock, slot);
    release(address, slot);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

}  // namespace tamiro
