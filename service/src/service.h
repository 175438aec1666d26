#pragma once

#include <memory>
#include <string>

#include "options.h"

namespace tamiro {

class GuardedServer;
struct App;
class Router;

// The whole service: storage opened and migrated, routes and cross-origin
// rules installed. bind() then run() serves until stop().
class Service {
 public:
  explicit Service(Options options);
  ~Service();

  // Binds the listening socket; returns the port (useful with port 0), or -1.
  int bind();
  // Serves requests until stop() is called; blocking.
  bool run();
  void stop();

  const std::string& publicUrl() const;
  // The routes installed by bind().
  const Router& router() const { return *router_; }

 private:
  void installHandlers();
  void widenAcceptQueue() const;

  Options options_;
  int port_ = -1;
  // The socket cpp-httplib listens on, seen when its options are set.
  int listenSocket_ = -1;
  std::unique_ptr<App> app_;
  std::unique_ptr<Router> router_;
  std::unique_ptr<GuardedServer> server_;
};

}  // namespace tamiro
