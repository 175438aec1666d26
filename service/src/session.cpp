/*
 * Turns bearer tokens into signed-in callers and limits how often passwords and codes may be
 * tried. A token is handed out once in clear and looked up afterwards by its hash. An attempt
 * reserves a slot for the account and one for the address before the check, and its outcome
 * settles both.
 */
#include "session.h"

#include <charconv>

#include "client_network.h"
#include "crypto.h"
#include "validation.h"

namespace tamiro {

std::optional<int64_t> parseId(const std::string& text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be a number from 1 up: "", "12x", "+5", "0" and values beyond 64 bits
  // give no id.
  if (ec != std::errc{} || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

std::string issueAccessToken(App& app, db::Connection& connection, int64_t userId) {
  std::string token = crypto::randomToken();
  const int64_t expires = nowUnix() + int64_t{app.options.tokenLifetimeDays} * 86400;
  connection.prepare("INSERT INTO access_tokens (token_hash, user_id, expires_at) VALUES (?, ?, ?)")
      .bindAll({crypto::sha256Hex(token), userId, expires})
      .run();
  return token;
}

Caller requireCaller(db::Connection& connection, const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  // The prefix is compared with its exact case, and a header with nothing after it is refused
  // before the database is asked.
  if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0) throw unauthorized();
  const std::string token = header.substr(prefix.size());
  auto stmt = connection.prepare(
      "SELECT u.id, u.email, u.first_name, u.last_name, u.totp_key IS NOT NULL FROM access_tokens t "
      "JOIN users u ON u.id = t.user_id WHERE t.token_hash = ? AND t.expires_at > ?");
  const std::string tokenHash = crypto::sha256Hex(token);
  stmt.bindAll({tokenHash, nowUnix()});
  // Unknown and expired tokens get the same answer; a token is already expired in the second its
  // expiry names.
  if (!stmt.step()) throw unauthorized();
  return Caller{stmt.int64(0), stmt.text(1), stmt.text(2), stmt.text(3), stmt.int64(4) != 0, tokenHash};
}

void endOtherSessions(db::Connection& connection, int64_t userId, const std::string& keepTokenHash) {
  connection.prepare("DELETE FROM access_tokens WHERE user_id = ? AND token_hash <> ?")
      .bindAll({userId, keepTokenHash})
      .run();
  connection.prepare("DELETE FROM password_resets WHERE user_id = ?").bind(1, userId).run();
}

// Lowercasing gives all spellings of an address one shared attempt count, in line with the
// case-insensitive email column.
std::string accountKey(const std::string& email) { return "account:" + validation::lowerAscii(email); }

namespace {
std::string addressKey(const httplib::Request& req) { return "address:" + clientNetwork(req.remote_addr); }
}  // namespace

AttemptReservation::AttemptReservation(App& app, const httplib::Request& req, std::string account)
    : app_(app), account_(std::move(account)), address_(addressKey(req)) {
  auto wait = app_.accountAttempts.reserve(account_);
  if (!wait) {
    wait = app_.addressAttempts.reserve(address_);
    // A constructor that throws gets no destructor call, so the account's slot must be given back
    // here when the address is refused.
    if (wait) app_.accountAttempts.released(account_);
  }
  if (!wait) return;
  // Rounded up, so 1.2 seconds is announced as 2 and the client does not return too early.
  throw tooManyAttempts(static_cast<int>(std::chrono::ceil<std::chrono::seconds>(*wait).count()));
}

AttemptReservation::~AttemptReservation() {
  if (ended_) return;
  app_.accountAttempts.released(account_);
  app_.addressAttempts.released(address_);
}

void AttemptReservation::failed() {
  if (ended_) return;
  ended_ = true;
  app_.accountAttempts.failed(account_);
  app_.addressAttempts.failed(address_);
}

void AttemptReservation::succeeded() {
  if (ended_) return;
  ended_ = true;
  app_.accountAttempts.succeeded(account_);
  // The address only gets its slot back; a right answer for one account is not reported as a
  // success for the address.
  app_.addressAttempts.released(address_);
}

void requireCaptcha(App& app, const json& body) {
  if (app.options.captcha == CaptchaMode::Off) return;
  const auto token = optionalString(body, "cfTurnstileToken");
  if (!token || !app.captcha.redeem(*token)) {
    throw badRequest("The captcha was not solved or has expired; please try again.", "Captcha.Invalid");
  }
}

}  // namespace tamiro
