#include "router.h"

#include <iostream>

#include "database.h"

namespace tamiro {
namespace {

std::vector<std::string> splitPattern(const std::string& pattern) {
  std::vector<std::string> segments;
  size_t start = 1;
  for (;;) {
    const size_t slash = pattern.find('/', start);
    segments.push_back(pattern.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return segments;
}

bool isPlaceholder(const std::string& segment) { return segment.size() > 1 && segment.front() == '{'; }

}  // namespace

std::string& Router::logPath() {
  thread_local std::string path;
  return path;
}

void Router::add(const std::string& method, const std::string& pattern, ErrorStyle style, RouteHandler handler,
                 TenantFrom tenant) {
  routes_.push_back(Route{{method, pattern, tenant}, splitPattern(pattern), style, std::move(handler)});
}

std::vector<RouteInfo> Router::routes() const {
  std::vector<RouteInfo> infos;
  for (const auto& route : routes_) infos.push_back(route.info);
  return infos;
}

void Router::dispatch(const httplib::Request& req, httplib::Response& res) const {
  const auto segments = pathSegments(req.target.empty() ? req.path : req.target);
  if (!segments) {
    logPath() = "(malformed path)";
    sendError(res, badRequest("The path is malformed"), ErrorStyle::Message);
    return;
  }
  const Route* match = nullptr;
  bool pathKnown = false;
  std::vector<std::string> params;
  for (const auto& route : routes_) {
    if (route.segments.size() != segments->size()) continue;
    std::vector<std::string> found;
    bool same = true;
    for (size_t i = 0; i < segments->size() && same; ++i) {
      if (isPlaceholder(route.segments[i])) {
        same = !(*segments)[i].empty();
        found.push_back((*segments)[i]);
      } else {
        same = route.segments[i] == (*segments)[i];
      }
    }
    if (!same) continue;
    pathKnown = true;
    if (route.info.method == req.method) {
      match = &route;
      params = std::move(found);
      break;
    }
  }

  std::string shown;
  for (size_t i = 0; i < segments->size(); ++i) {
    const bool secret = match && match->segments[i].rfind("{secret:", 0) == 0;
    std::string segment = secret ? std::string("***") : (*segments)[i];
    for (size_t at = segment.find('/'); at != std::string::npos; at = segment.find('/', at + 3)) {
      segment.replace(at, 1, "%2F");
    }
    shown += "/" + segment;
  }
  logPath() = shown;

  if (!match) {
    if (pathKnown)
      sendError(res, {405, "Request.MethodNotAllowed", "Method not allowed", {}}, ErrorStyle::Message);
    else
      sendError(res, notFound("No such endpoint"), ErrorStyle::Message);
    return;
  }
  Call call{req, res, std::move(params)};
  try {
    match->handler(call);
  } catch (const ApiError& error) {
    sendError(res, error, match->style);
  } catch (const json::exception& error) {
    sendError(res, badRequest("A field has the wrong type"), match->style);
  } catch (const std::exception& error) {
    std::cerr << "error: " << req.method << " " << shown << ": " << error.what() << std::endl;
    sendError(res, {500, "Server.Error", "The service could not complete the request", {}}, match->style);
  }
}

}  // namespace tamiro
