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

struct Membership {
  int64_t tenant_id = 0;
  int64_t member_id = 0;
  std::string role;
  bool is_owner = false;
};

// Issues an access token; only its hash is stored.
std::string issue_access_token(App& app, db::Connection& connection, int64_t user_id);

// The signed-in user named by "Authorization: Bearer ..."; 401 otherwise.
Caller require_caller(db::Connection& connection, const httplib::Request& req);

// The caller's membership in the organization named by X-TENANT-ID:
// 400 without the header, 403 when the caller does not belong to it.
Membership require_tenant(db::Connection& connection, const httplib::Request& req, const Caller& caller);
std::optional<Membership> find_membership(db::Connection& connection, int64_t tenant_id, int64_t user_id);

void require_permission(const Membership& membership, const std::string& key);

// Captcha check of the four guarded requests; no-op with --captcha off.
void require_captcha(App& app, const json& body);

std::optional<int64_t> parse_id(const std::string& text);

}  // namespace tamiro
