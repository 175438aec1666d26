#pragma once

#include <functional>
#include <string>
#include <vector>

#include "http_support.h"

namespace tamiro {

struct Call {
  const httplib::Request& req;
  httplib::Response& res;
  std::vector<std::string> params;  // decoded values of the pattern's placeholders
};

using RouteHandler = std::function<void(Call&)>;

// Where a route takes the organization it works in from: nowhere, the
// X-TENANT-ID header, or the first placeholder of its path.
enum class TenantFrom { None, Header, Path };

struct RouteInfo {
  std::string method;
  std::string pattern;
  TenantFrom tenant;
};

// Matches decoded path segments against patterns such as "/projects/{id}".
// A placeholder written "{secret:name}" is masked in the request log.
class Router {
 public:
  void add(const std::string& method, const std::string& pattern, ErrorStyle style, RouteHandler handler,
           TenantFrom tenant = TenantFrom::None);
  void dispatch(const httplib::Request& req, httplib::Response& res) const;

  // Every route in the order of registration.
  std::vector<RouteInfo> routes() const;

  // The path of the current request as the log shows it (secrets masked);
  // set by dispatch on the calling thread.
  static std::string& logPath();

 private:
  struct Route {
    RouteInfo info;
    std::vector<std::string> segments;
    ErrorStyle style;
    RouteHandler handler;
  };
  std::vector<Route> routes_;
};

}  // namespace tamiro
