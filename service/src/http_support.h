#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tamiro {

using nlohmann::json;

// How a route reports failures: record routes answer {message}, account
// routes a problem record {title, detail, errors}.
enum class ErrorStyle { Message, Problem };

// Thrown by handlers to answer with a failure and stop.
struct ApiError {
  int status = 400;
  std::string title;
  std::string detail;
  std::vector<std::string> errors;
  int retryAfterSeconds = 0;  // sent as Retry-After when above 0
};

ApiError badRequest(std::string detail, std::string title = "Request.Invalid");
ApiError notFound(std::string detail = "Not found");
ApiError forbidden(std::string detail = "You are not allowed to do this");
ApiError conflict(std::string detail, std::string title = "Request.Conflict");
ApiError unauthorized(std::string detail = "A valid access token is required", std::string title = "Auth.Unauthorized");
ApiError validationFailed(std::vector<std::string> errors);
ApiError tooManyAttempts(int retryAfterSeconds);

void sendJson(httplib::Response& res, int status, const json& body);
void sendError(httplib::Response& res, const ApiError& error, ErrorStyle style);

// The body as a JSON object; malformed, truncated, too deeply nested or
// non-object bodies are refused with 400.
json parseObjectBody(const std::string& text);

// Typed field readers. Absent means nullopt; a value of the wrong type is a 400.
std::optional<std::string> optionalString(const json& body, const char* name);
std::string requiredString(const json& body, const char* name);

std::string nowIso8601();
int64_t nowUnix();

std::string htmlEscape(const std::string& text);

// Decoded path segments of the request target, so that an encoded "/" stays
// inside its segment.
std::optional<std::vector<std::string>> pathSegments(const std::string& target);

}  // namespace tamiro
