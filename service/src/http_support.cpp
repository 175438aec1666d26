/*
 * Turns request text into checked values, and results or failures into JSON answers. Body parsing
 * and the typed field readers signal bad input by throwing an ApiError, which sendError can write
 * in either of two shapes; path splitting reports it with nullopt instead. Other helpers format
 * the time and escape text for HTML. None of them keeps state between calls.
 */
#include "http_support.h"

#include <chrono>
#include <ctime>

namespace tamiro {
namespace {

constexpr int kMaxNesting = 64;

// Refuses documents nested deeper than kMaxNesting before the parser sees them.
bool nestingWithinLimit(const std::string& text) {
  // Counts open brackets in one pass without recursion, so the check itself uses no stack however
  // deep the text goes.
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    // Brackets inside a string are plain text, and an escaped quote does not end the string;
    // without this, a value such as "[[[" would count as nesting.
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The 64th open bracket still passes and the 65th refuses the text.
      if (++depth > kMaxNesting) return false;
    } else if (c == ']' || c == '}') {
      // Stray closing brackets can take the depth below zero; such text is left for the parser to
      // reject.
      --depth;
    }
  }
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ApiError badRequest(std::string detail, std::string title) { return {400, std::move(title), std::move(detail), {}}; }
ApiError notFound(std::string detail) { return {404, "Request.NotFound", std::move(detail), {}}; }
ApiError forbidden(std::string detail) { return {403, "Auth.Forbidden", std::move(detail), {}}; }
ApiError conflict(std::string detail, std::string title) { return {409, std::move(title), std::move(detail), {}}; }
ApiError unauthorized(std::string detail, std::string title) { return {401, std::move(title), std::move(detail), {}}; }
ApiError validationFailed(std::vector<std::string> errors) {
  return {400, "Validation.Failed", "One or more validation errors occurred.", std::move(errors)};
}

ApiError tooManyAttempts(int retryAfterSeconds) {
  return {429, "Auth.TooManyAttempts", "Too many failed attempts; try again later.", {}, retryAfterSeconds};
}

void sendJson(httplib::Response& res, int status, const json& body) {
  res.status = status;
  // The replace handler swaps invalid UTF-8 for the replacement character; the default one would
  // throw while the answer is being written.
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json; charset=utf-8");
}

void sendError(httplib::Response& res, const ApiError& error, ErrorStyle style) {
  if (error.retryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(error.retryAfterSeconds));
  if (style == ErrorStyle::Message) {
    std::string message = error.detail;
    // The message style has no list of errors, so the reasons are joined onto the detail,
    // separated by spaces.
    for (const auto& reason : error.errors) message += " " + reason;
    sendJson(res, error.status, {{"message", message}});
    return;
  }
  json body = {{"title", error.title}, {"detail", error.detail}, {"status", error.status}};
  if (!error.errors.empty()) body["errors"] = error.errors;
  sendJson(res, error.status, body);
}

json parseObjectBody(const std::string& text) {
  if (text.empty()) throw badRequest("The request needs a JSON object body", "Request.EmptyBody");
  if (!nestingWithinLimit(text)) throw badRequest("The JSON body is nested too deeply", "Request.MalformedJson");
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // check turns into a 400.
  json body = json::parse(text, nullptr, false);
  if (body.is_discarded()) throw badRequest("The body is not valid JSON", "Request.MalformedJson");
  if (!body.is_object()) throw badRequest("The JSON body must be an object", "Request.MalformedJson");
  return body;
}

std::optional<std::string> optionalString(const json& body, const char* name) {
  auto it = body.find(name);
  // An explicit null counts as absent, so a caller cannot tell the two apart.
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw badRequest(std::string(name) + " must be a text", "Request.WrongType");
  return it->get<std::string>();
}

std::string requiredString(const json& body, const char* name) {
  auto value = optionalString(body, name);
  // Only absent or null fails here; an empty string is returned as a valid value.
  if (!value) throw badRequest(std::string(name) + " is required", "Request.MissingField");
  return *value;
}

int64_t nowUnix() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string nowIso8601() {
  const auto now = std::chrono::system_clock::now();
  // The remainder is the part below one second: 1,500 ms since the epoch gives 500, printed as
  // ".500".
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

std::string htmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Each input character is looked at once, so the ampersands written here are not escaped
    // again. Both quote kinds are covered, which lets the result stand inside a quoted attribute
    // too.
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::optional<std::vector<std::string>> pathSegments(const std::string& target) {
  // The query is cut off first, so a "/" or "%" in it plays no part.
  std::string path = target.substr(0, target.find('?'));
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::vector<std::string> segments;
  size_t start = 1;
  for (;;) {
    const size_t slash = path.find('/', start);
    // Splitting comes before decoding: "/a%2Fb/c" gives "a/b" and "c", where the reverse order
    // would give three segments.
    const std::string raw = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    std::string decoded;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '%') {
        // Both hex digits must lie within this segment: "%4" at its end makes the whole target
        // invalid.
        if (i + 2 >= raw.size()) return std::nullopt;
        const int high = hexValue(raw[i + 1]);
        const int low = hexValue(raw[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
      } else {
        decoded.push_back(raw[i]);
      }
    }
    segments.push_back(decoded);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // A trailing slash leaves an empty last segment; "/projects/" means "/projects".
  if (segments.size() > 1 && segments.back().empty()) segments.pop_back();
  return segments;
}

}  // namespace tamiro
