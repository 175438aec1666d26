#pragma once

#include <string>

#include "app.h"
#include "http_support.h"

namespace tamiro {

struct Caller {
  int64_t user_id = 0;
  std::string email;
  std::string first_name;
  std::string last_name;
  bool two_factor_enabled = false;
};

// Issues an access token; only its hash is stored.
std::string issue_access_token(App& app, db::Connection& connection, int64_t user_id);

// The signed-in user named by "Authorization: Bearer ..."; 401 otherwise.
Caller require_caller(db::Connection& connection, const httplib::Request& req);

// Captcha check of the four guarded requests; no-op with --captcha off.
void require_captcha(App& app, const json& body);

std::optional<int64_t> parse_id(const std::string& text);

}  // namespace tamiro
