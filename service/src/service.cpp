#include "service.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "app.h"
#include "crypto.h"
#include "guarded_server.h"
#include "log_text.h"
#include "router.h"
#include "routes.h"
#include "schema.h"
#include "session.h"

namespace tamiro {
namespace {

using Clock = std::chrono::steady_clock;

// Each request is served start to finish on one worker thread, so the start
// time can live in a thread-local.
Clock::time_point& requestStarted() {
  thread_local Clock::time_point started = Clock::now();
  return started;
}

std::mutex& logMutex() {
  static std::mutex mutex;  // keeps log lines from interleaving
  return mutex;
}

void writeLogLine(const Router& router, const httplib::Request& req, const httplib::Response& res) {
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - requestStarted()).count();
  std::string path = Router::logPath();
  if (path.empty()) path = router.shownPath(req.target.empty() ? req.path : req.target);
  Router::logPath().clear();
  path = escapeControls(path.substr(0, std::min<size_t>(path.size(), 200)));
  const std::string method = escapeControls(req.method.substr(0, std::min<size_t>(req.method.size(), 20)));
  char line[1024];
  const int length =
      std::snprintf(line, sizeof line, "%s %.800s %d %.1fms\n", method.c_str(), path.c_str(), res.status, ms);
  std::lock_guard lock(logMutex());
  std::fwrite(line, 1, static_cast<size_t>(std::min<int>(length, sizeof line - 1)), stdout);
  std::fflush(stdout);
}

std::string statusText(int status) {
  switch (status) {
    case 400:
      return "The request is malformed";
    case 404:
      return "No such endpoint";
    case 413:
      return "The request body is too large";
    case 414:
      return "The request address is too long";
    default:
      return "The request could not be served";
  }
}

// Creates the database file readable by its owner alone; SQLite gives its
// journal and shared-memory files the same mode. Files of an older start are
// narrowed too.
void keepPrivate(const std::string& database) {
  const int fd = ::open(database.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  for (const char* suffix : {"", "-wal", "-shm"}) ::chmod((database + suffix).c_str(), 0600);
}

// Lets an allowed web origin read the answer; whether the request came from
// one. The Origin value is compared as sent, and only when there is one.
bool shareWithOrigin(const std::vector<std::string>& allowed, const httplib::Request& req, httplib::Response& res) {
  if (req.get_header_value_count("Origin") != 1) return false;
  const std::string origin = req.get_header_value("Origin");
  if (std::find(allowed.begin(), allowed.end(), origin) == allowed.end()) return false;
  res.set_header("Access-Control-Allow-Origin", origin);
  res.set_header("Vary", "Origin");
  return true;
}

}  // namespace

Service::Service(Options options) : options_(std::move(options)) {
  crypto::initialize();
  namespace fs = std::filesystem;
  fs::create_directories(options_.dataDir);
  ::chmod(options_.dataDir.c_str(), 0700);
  const std::string database = (fs::path(options_.dataDir) / "tamiro.sqlite3").string();
  keepPrivate(database);
  {
    db::Connection connection(database);
    migrate(connection);
  }
  app_ = std::make_unique<App>(options_, "", database, (fs::path(options_.dataDir) / "outbox").string());
  app_->standInPasswordHash = crypto::hashPassword(crypto::randomToken(), options_.passwordCost);
  router_ = std::make_unique<Router>();
  ConnectionLimits limits;
  limits.maxConnections = static_cast<size_t>(options_.maxConnections);
  limits.maxPerAddress = static_cast<size_t>(options_.maxConnectionsPerAddress);
  limits.headDeadline = std::chrono::milliseconds(options_.headDeadlineMs);
  limits.reservedForSignedIn = limits.maxConnections / 4;
  limits.bodyDeadline = std::chrono::milliseconds(options_.bodyDeadlineMs);
  limits.smallBodyDeadline = std::chrono::milliseconds(options_.smallBodyDeadlineMs);
  limits.bodyPaceGrace = std::chrono::milliseconds(options_.bodyPaceGraceMs);
  limits.minBodyBytesPerSecond = static_cast<uint64_t>(options_.minBodyBytesPerSecond);
  server_ = std::make_unique<GuardedServer>(limits);
}

Service::~Service() = default;

const std::string& Service::publicUrl() const { return app_->publicUrl; }

int Service::bind() {
  server_->set_socket_options([this](socket_t sock) {
    httplib::default_socket_options(sock);
    listenSocket_ = sock;
  });
  // An answer goes out as two writes (head, then body); with Nagle's rule the
  // body of every answer after the first on a kept-alive connection waits for
  // the client's delayed acknowledgement, about 40 ms. Accepted sockets take
  // the option from the listening one, so it has to be set before binding.
  server_->set_tcp_nodelay(true);
  port_ = options_.port == 0 ? server_->bind_to_any_port(options_.bind)
                             : (server_->bind_to_port(options_.bind, options_.port) ? options_.port : -1);
  if (port_ < 0) return -1;
  widenAcceptQueue();
  app_->publicUrl = effectivePublicUrl(options_, port_);
  installHandlers();
  return port_;
}

// cpp-httplib listens with a backlog of 5. A burst of fresh connections fills
// that accept queue faster than its single accepting thread empties it; the
// kernel then drops handshakes, and now and then a client that already sent
// its request reads a reset instead of an answer. Listening again on the same
// socket only resizes its queue (up to net.core.somaxconn).
void Service::widenAcceptQueue() const {
  int accepting = 0;
  socklen_t length = sizeof accepting;
  if (listenSocket_ < 0 || ::getsockopt(listenSocket_, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &length) != 0 ||
      accepting == 0)
    return;
  ::listen(listenSocket_, SOMAXCONN);
}

bool Service::run() { return server_->listen_after_bind(); }

void Service::stop() { server_->stop(); }

void Service::installHandlers() {
  addAccountRoutes(*router_, *app_);
  addOrganizationRoutes(*router_, *app_);
  addRecordRoutes(*router_, *app_);
  addPageRoutes(*router_, *app_);
  addGoogleStandinPages(*router_, *app_);

  const auto signedIn = [this](const httplib::Request& req) {
    auto connection = app_->pool.acquire();
    try {
      requireCaller(*connection, req);
      return true;
    } catch (const ApiError&) {
      return false;
    }
  };
  router_->setSignInCheck(signedIn);

  auto& server = *server_;
  server.setSignInCheck(signedIn);
  server.setLargeBodyCheck([this](const httplib::Request& req) { return router_->bodyLimit(req) > kFormBodyBytes; });
  server.set_payload_max_length(kMaxBodyBytes);
  server.set_keep_alive_max_count(1000);

  const auto origins = options_.allowedOrigins;
  server.set_pre_routing_handler([origins](const httplib::Request& req, httplib::Response& res) {
    requestStarted() = Clock::now();
    const bool allowed = shareWithOrigin(origins, req, res);
    if (req.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
    if (!allowed) {
      sendJson(res, 403, {{"message", "This origin may not call the service"}});
    } else {
      res.status = 204;
      res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
      res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, X-TENANT-ID, Accept");
      res.set_header("Access-Control-Max-Age", "600");
    }
    return httplib::Server::HandlerResponse::Handled;
  });

  // A client that waits for 100 Continue is invited to send its body only
  // when the head passes every check made before a body is read; otherwise
  // the refusal is the answer, before any of the body is sent.
  server.set_expect_100_continue_handler([this, origins](const httplib::Request& req, httplib::Response& res) {
    requestStarted() = Clock::now();
    try {
      if (router_->admitsBody(req, res)) return 100;
    } catch (const std::exception&) {
      sendJson(res, 500, {{"message", "The service could not complete the request"}});
    }
    shareWithOrigin(origins, req, res);
    return res.status;
  });

  // Requests with a body reach the router before it is read, so each route's
  // size limit and sign-in check come first.
  const auto dispatch = [this](const httplib::Request& req, httplib::Response& res) { router_->dispatch(req, res); };
  const auto dispatchReading = [this](const httplib::Request& req, httplib::Response& res,
                                      const httplib::ContentReader& reader) { router_->dispatch(req, res, &reader); };
  server.Get(".*", dispatch);
  server.Delete(".*", dispatch);
  server.Post(".*", dispatchReading);
  server.Put(".*", dispatchReading);
  server.Patch(".*", dispatchReading);
  server.Delete(".*", dispatchReading);

  // Failures that never reached a handler (unknown method, oversized body,
  // malformed request line) still answer with a JSON body.
  server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    sendJson(res, res.status, {{"message", statusText(res.status)}});
    return httplib::Server::HandlerResponse::Handled;
  }));
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) {
    sendJson(res, 500, {{"message", "The service could not complete the request"}});
  });
  server.set_logger(
      [this](const httplib::Request& req, const httplib::Response& res) { writeLogLine(*router_, req, res); });
}

}  // namespace tamiro
