#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "http_support.h"

namespace tamiro {

struct Call {
  const httplib::Request& req;
  httplib::Response& res;
  std::vector<std::string> params;  // decoded values of the pattern's placeholders
  const std::string& body;          // read only after the route's size and sign-in checks
};

using RouteHandler = std::function<void(Call&)>;

// Where a route takes the organization it works in from: nowhere, the
// X-TENANT-ID header, or the first placeholder of its path.
enum class TenantFrom { None, Header, Path };

// Bodies of small forms: sign-in, registration, organization names, roles.
constexpr size_t kFormBodyBytes = size_t{16} * 1024;
// Budget requests, whose descriptions carry their pictures.
constexpr size_t kMaxBodyBytes = size_t{32} * 1024 * 1024;

struct RouteRules {
  TenantFrom tenant = TenantFrom::None;
  bool signedIn = false;  // a valid token is checked before the body is read (implied by a tenant)
  size_t maxBodyBytes = kFormBodyBytes;
};

struct RouteInfo {
  std::string method;
  std::string pattern;
  TenantFrom tenant;
  bool signedIn;
  size_t maxBodyBytes;
};

// Whether the request carries a valid access token.
using SignInCheck = std::function<bool(const httplib::Request&)>;

// Matches decoded path segments against patterns such as "/projects/{id}".
// A placeholder written "{secret:name}" is masked in the request log.
class Router {
 public:
  void add(const std::string& method, const std::string& pattern, ErrorStyle style, RouteHandler handler,
           RouteRules rules = {});
  void setSignInCheck(SignInCheck check) { signInCheck_ = std::move(check); }

  // Answers the request. With a reader the body is read from the connection
  // once the route's size limit and sign-in check have passed; without one it
  // is req.body, checked the same way.
  void dispatch(const httplib::Request& req, httplib::Response& res,
                const httplib::ContentReader* reader = nullptr) const;

  // Whether the body of this request is to be read: its route exists, the
  // declared size is within the route's limit and a route that needs a
  // sign-in has one. When not, `res` holds the refusal. 100 Continue is sent
  // only after this.
  bool admitsBody(const httplib::Request& req, httplib::Response& res) const;

  // Every route in the order of registration.
  std::vector<RouteInfo> routes() const;

  // The request target as the log shows it: codes masked, whatever the method.
  std::string shownPath(const std::string& target) const;

  // The path of the current request as the log shows it (secrets masked);
  // set by dispatch on the calling thread.
  static std::string& logPath();

  // The largest body the route of this request takes; a form's size when
  // no route matches.
  size_t bodyLimit(const httplib::Request& req) const;

 private:
  struct Route {
    RouteInfo info;
    std::vector<std::string> segments;
    ErrorStyle style;
    RouteHandler handler;
  };
  // The route of the request once every check made before its body is read
  // has passed; nullptr with the refusal in `res` otherwise.
  const Route* screen(const httplib::Request& req, httplib::Response& res, std::vector<std::string>& params) const;
  // Whether segment `index` of the path is where some route carries a code.
  bool carriesSecret(const std::vector<std::string>& segments, size_t index) const;
  // The route for this method, or nullptr; `samePath` gets the first route
  // of the same path whatever its method.
  const Route* find(const std::vector<std::string>& segments, const std::string& method,
                    std::vector<std::string>& params, const Route** samePath) const;

  std::vector<Route> routes_;
  SignInCheck signInCheck_;
};

}  // namespace tamiro
