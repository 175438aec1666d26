#pragma once

#include <string>

#include "app.h"
#include "http_support.h"

namespace tamiro {

struct Caller {
  int64_t userId = 0;
  std::string email;
  std::string firstName;
  std::string lastName;
  bool twoFactorEnabled = false;
};

// Issues an access token; only its hash is stored.
std::string issueAccessToken(App& app, db::Connection& connection, int64_t userId);

// The signed-in user named by "Authorization: Bearer ..."; 401 otherwise.
Caller requireCaller(db::Connection& connection, const httplib::Request& req);

// Captcha check of the four guarded requests; no-op with --captcha off.
void requireCaptcha(App& app, const json& body);

std::optional<int64_t> parseId(const std::string& text);

}  // namespace tamiro
