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
  std::string tokenHash;  // of the token this request came with
};

// Issues an access token; only its hash is stored.
std::string issueAccessToken(App& app, db::Connection& connection, int64_t userId);

// The signed-in user named by "Authorization: Bearer ..."; 401 otherwise.
Caller requireCaller(db::Connection& connection, const httplib::Request& req);

// Ends every session of the user but the one with `keepTokenHash` (none when
// empty), and every outstanding password-reset code: after a password or
// two-factor change, only the person who made it stays signed in.
void endOtherSessions(db::Connection& connection, int64_t userId, const std::string& keepTokenHash = "");

std::string accountKey(const std::string& email);

// One password or code attempt, for the account and for the client's address.
// Made before the check, it answers 429 with Retry-After while either is
// locked or its running attempts fill its allowance; until the check proves
// it right the attempt counts as failed. Ended by neither failed nor
// succeeded (another error was thrown), it does not count.
class AttemptReservation {
 public:
  AttemptReservation(App& app, const httplib::Request& req, std::string account);
  ~AttemptReservation();
  AttemptReservation(const AttemptReservation&) = delete;
  AttemptReservation& operator=(const AttemptReservation&) = delete;

  void failed();
  void succeeded();

 private:
  App& app_;
  std::string account_;
  std::string address_;
  bool ended_ = false;
};

// Captcha check of the four guarded requests; no-op with --captcha off.
void requireCaptcha(App& app, const json& body);

std::optional<int64_t> parseId(const std::string& text);

}  // namespace tamiro
