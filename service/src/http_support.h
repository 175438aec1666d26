#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tamiro {

using json = nlohmann::json;

// How a route reports failures: record routes answer {message}, account
// routes a problem record {title, detail, errors}.
enum class ErrorStyle { Message, Problem };

// Thrown by handlers to answer with a failure and stop.
struct ApiError {
  int status = 400;
  std::string title;
  std::string detail;
  std::vector<std::string> errors;
};

ApiError bad_request(std::string detail, std::string title = "Request.Invalid");
ApiError not_found(std::string detail = "Not found");
ApiError forbidden(std::string detail = "You are not allowed to do this");
ApiError conflict(std::string detail, std::string title = "Request.Conflict");
ApiError unauthorized(std::string detail = "A valid access token is required", std::string title = "Auth.Unauthorized");
ApiError validation_failed(std::vector<std::string> errors);

void send_json(httplib::Response& res, int status, const json& body);
void send_error(httplib::Response& res, const ApiError& error, ErrorStyle style);

// The body as a JSON object; malformed, truncated, too deeply nested or
// non-object bodies are refused with 400.
json parse_object_body(const httplib::Request& req);

// Typed field readers. Absent means nullopt; a value of the wrong type is a 400.
std::optional<std::string> optional_string(const json& body, const char* name);
std::string required_string(const json& body, const char* name);

std::string now_iso8601();
int64_t now_unix();

std::string html_escape(const std::string& text);

// Decoded path segments of the request target, so that an encoded "/" stays
// inside its segment.
std::optional<std::vector<std::string>> path_segments(const std::string& target);

}  // namespace tamiro
