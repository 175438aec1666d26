/*
 * Matches requests to registered routes and runs their handlers, refusing what it can before the
 * body is read. screen makes the checks that admitsBody and dispatch share, in the order path,
 * method, size and sign-in, and writes any refusal into the response. dispatch then reads the body
 * if it was given a reader, calls the handler and turns what that throws into an error answer.
 * Routes are tried in the order of registration and the first fit wins. Nothing here locks
 * routes_, and matches are pointers into it, so routes must be added before requests are served.
 */
#include "router.h"

#include <charconv>
#include <cstdint>
#include <iostream>

#include "database.h"
#include "log_text.h"

namespace tamiro {
namespace {

std::vector<std::string> splitPattern(const std::string& pattern) {
  std::vector<std::string> segments;
  // Skips the leading slash without checking it: "/projects/{id}" gives "projects" and "{id}", and
  // "/" gives one empty segment.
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
  // One path per thread, so requests served at the same time do not mix. It keeps its text until
  // screen sets it for the thread's next request.
  thread_local std::string path;
  return path;
}

void Router::add(const std::string& method, const std::string& pattern, ErrorStyle style, RouteHandler handler,
                 RouteRules rules) {
  if (rules.tenant != TenantFrom::None) rules.signedIn = true;
  routes_.push_back(Route{{method, pattern, rules.tenant, rules.signedIn, rules.maxBodyBytes},
                          splitPattern(pattern),
                          style,
                          std::move(handler)});
}

std::vector<RouteInfo> Router::routes() const {
  std::vector<RouteInfo> infos;
  for (const auto& route : routes_) infos.push_back(route.info);
  return infos;
}

const Router::Route* Router::find(const std::vector<std::string>& segments, const std::string& method,
                                  std::vector<std::string>& params, const Route** samePath) const {
  *samePath = nullptr;
  for (const auto& route : routes_) {
    if (route.segments.size() != segments.size()) continue;
    // Collected per route, so that values from a route that fails at a later segment never reach
    // `params`.
    std::vector<std::string> found;
    bool same = true;
    for (size_t i = 0; i < segments.size() && same; ++i) {
      if (isPlaceholder(route.segments[i])) {
        // An empty segment does not fill a placeholder, so handlers get no empty parameters.
        same = !segments[i].empty();
        found.push_back(segments[i]);
      } else {
        same = route.segments[i] == segments[i];
      }
    }
    if (!same) continue;
    // Remembered while the search goes on for the right method; it lets screen answer 405 instead
    // of 404.
    if (!*samePath) *samePath = &route;
    if (route.info.method == method) {
      params = std::move(found);
      return &route;
    }
  }
  return nullptr;
}

bool Router::carriesSecret(const std::vector<std::string>& segments, size_t index) const {
  for (const auto& route : routes_) {
    // rfind with position 0 tests only whether the segment begins with the text.
    if (route.segments.size() <= index || route.segments[index].rfind("{secret:", 0) != 0) continue;
    bool same = true;
    // Only the segments before `index` are compared. For a pattern "/join/{secret:code}/accept",
    // the code in "/join/abc/other" is masked too, although no route matches that path.
    for (size_t i = 0; i < index && same; ++i) {
      same = isPlaceholder(route.segments[i]) ? !segments[i].empty() : route.segments[i] == segments[i];
    }
    if (same) return true;
  }
  return false;
}

std::string Router::shownPath(const std::string& target) const {
  const auto segments = pathSegments(target);
  if (!segments) return "(malformed path)";
  std::string shown;
  for (size_t i = 0; i < segments->size(); ++i) {
    // Whatever the method and whatever follows, a segment where a route
    // carries a code never shows.
    std::string segment = carriesSecret(*segments, i) ? std::string("***") : (*segments)[i];
    // A slash inside a decoded segment would look like a separator in the log, so "a/b" is shown
    // as "a%2Fb". Going on at + 3 steps over the inserted text.
    for (size_t at = segment.find('/'); at != std::string::npos; at = segment.find('/', at + 3)) {
      segment.replace(at, 1, "%2F");
    }
    shown += "/" + segment;
  }
  return shown;
}

size_t Router::bodyLimit(const httplib::Request& req) const {
  const auto segments = pathSegments(req.target.empty() ? req.path : req.target);
  if (!segments) return kFormBodyBytes;
  std::vector<std::string> params;
  const Route* samePath = nullptr;
  const Route* match = find(*segments, req.method, params, &samePath);
  return match ? match->info.maxBodyBytes : kFormBodyBytes;
}

namespace {

// The declared body size; an unreadable value counts as too large for any route.
uint64_t declaredLength(const httplib::Request& req) {
  // A chunked body declares no length and counts as 0 here; its size is then held to the limit by
  // readBody as it arrives.
  if (!req.has_header("Content-Length")) return 0;
  const std::string text = req.get_header_value("Content-Length");
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return UINT64_MAX;
  return value;
}

// Reads the body from the connection, stopping at `limit` bytes; nullopt
// when it is larger (status 413) or the connection failed (status 408).
std::optional<std::string> readBody(const httplib::Request& req, const httplib::ContentReader& reader, size_t limit,
                                    int& status) {
  std::string body;
  // The declared size is only a hint and is capped at the limit, so a huge or unreadable one
  // cannot reserve more than the route allows.
  body.reserve(static_cast<size_t>(std::min<uint64_t>(limit, declaredLength(req))));
  bool tooLarge = false;
  const bool complete = reader([&](const char* data, size_t length) {
    // body never exceeds limit, so the subtraction cannot wrap. With a limit of 16384 and 16000
    // bytes held, a piece of 384 still fits and one of 385 stops the read.
    if (length > limit - body.size()) {
      tooLarge = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  if (complete) return body;
  status = tooLarge ? 413 : 408;
  return std::nullopt;
}

ApiError tooLarge(size_t limit) {
  return {413, "Request.TooLarge", "The request body is larger than " + std::to_string(limit / 1024) + " KiB", {}};
}

}  // namespace

const Router::Route* Router::screen(const httplib::Request& req, httplib::Response& res,
                                    std::vector<std::string>& params) const {
  const std::string& target = req.target.empty() ? req.path : req.target;
  // Set before the first check, so that a refused request has its masked path for the log as well.
  logPath() = shownPath(target);
  const auto segments = pathSegments(target);
  if (!segments) {
    // No route is known yet, so there is no route style to answer in; later refusals use the
    // matched route's.
    sendError(res, badRequest("The path is malformed"), ErrorStyle::Message);
    return nullptr;
  }
  const Route* samePath = nullptr;
  const Route* match = find(*segments, req.method, params, &samePath);
  if (!match) {
    if (samePath)
      sendError(res, {405, "Request.MethodNotAllowed", "Method not allowed", {}}, ErrorStyle::Message);
    else
      sendError(res, notFound("No such endpoint"), ErrorStyle::Message);
    return nullptr;
  }
  // The server closes the connection after an answer given before the body was read.
  const size_t limit = match->info.maxBodyBytes;
  // The declared size covers a body still on the connection, the actual size one already held in
  // req.body.
  if (declaredLength(req) > limit || req.body.size() > limit) {
    sendError(res, tooLarge(limit), match->style);
    return nullptr;
  }
  if (match->info.signedIn && signInCheck_ && !signInCheck_(req)) {
    sendError(res, unauthorized(), match->style);
    return nullptr;
  }
  return match;
}

bool Router::admitsBody(const httplib::Request& req, httplib::Response& res) const {
  std::vector<std::string> params;
  return screen(req, res, params) != nullptr;
}

void Router::dispatch(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader) const {
  std::vector<std::string> params;
  const Route* match = screen(req, res, params);
  if (!match) return;
  std::optional<std::string> readBodyText;
  if (reader) {
    int status = 0;
    readBodyText = readBody(req, *reader, match->info.maxBodyBytes, status);
    if (!readBodyText) {
      const ApiError late{408, "Request.Timeout", "The body did not arrive in time", {}};
      return sendError(res, status == 413 ? tooLarge(match->info.maxBodyBytes) : late, match->style);
    }
  }

  // Call refers to the body in place, either in readBodyText or in req.body, so a handler must not
  // keep the reference after it returns.
  Call call{req, res, std::move(params), reader ? *readBodyText : req.body};
  try {
    match->handler(call);
  } catch (const ApiError& error) {
    sendError(res, error, match->style);
  } catch (const json::exception& error) {
    // json::exception derives from std::exception, so this handler must stand before the general
    // one, or a field of the wrong type would be answered with 500.
    sendError(res, badRequest("A field has the wrong type"), match->style);
  } catch (const std::exception& error) {
    // The detail goes to the log alone, and the client gets a fixed text. Controls are escaped
    // because the method, path and message may carry request text that could otherwise start a new
    // log line.
    std::cerr << "error: " << escapeControls(req.method) << " " << escapeControls(logPath()) << ": "
              << escapeControls(error.what()) << std::endl;
    sendError(res, {500, "Server.Error", "The service could not complete the request", {}}, match->style);
  }
}

}  // namespace tamiro
