#include "session.h"

#include <charconv>

#include "crypto.h"
#include "validation.h"

namespace tamiro {

std::optional<int64_t> parseId(const std::string& text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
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
  if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0) throw unauthorized();
  const std::string token = header.substr(prefix.size());
  auto stmt = connection.prepare(
      "SELECT u.id, u.email, u.first_name, u.last_name, u.totp_key IS NOT NULL FROM access_tokens t "
      "JOIN users u ON u.id = t.user_id WHERE t.token_hash = ? AND t.expires_at > ?");
  const std::string tokenHash = crypto::sha256Hex(token);
  stmt.bindAll({tokenHash, nowUnix()});
  if (!stmt.step()) throw unauthorized();
  return Caller{stmt.int64(0), stmt.text(1), stmt.text(2), stmt.text(3), stmt.int64(4) != 0, tokenHash};
}

void endOtherSessions(db::Connection& connection, int64_t userId, const std::string& keepTokenHash) {
  connection.prepare("DELETE FROM access_tokens WHERE user_id = ? AND token_hash <> ?")
      .bindAll({userId, keepTokenHash})
      .run();
  connection.prepare("DELETE FROM password_resets WHERE user_id = ?").bind(1, userId).run();
}

std::string accountKey(const std::string& email) { return "account:" + validation::lowerAscii(email); }

namespace {
std::string addressKey(const httplib::Request& req) { return "address:" + req.remote_addr; }
}  // namespace

void requireAttemptsLeft(App& app, const httplib::Request& req, const std::string& account) {
  auto wait = app.accountAttempts.lockedFor(account);
  const auto addressWait = app.addressAttempts.lockedFor(addressKey(req));
  if (!wait || (addressWait && *addressWait > *wait)) wait = addressWait;
  if (!wait) return;
  throw tooManyAttempts(static_cast<int>(std::chrono::ceil<std::chrono::seconds>(*wait).count()));
}

void attemptFailed(App& app, const httplib::Request& req, const std::string& account) {
  app.accountAttempts.failed(account);
  app.addressAttempts.failed(addressKey(req));
}

void attemptSucceeded(App& app, const std::string& account) { app.accountAttempts.succeeded(account); }

void requireCaptcha(App& app, const json& body) {
  if (app.options.captcha == CaptchaMode::Off) return;
  const auto token = optionalString(body, "cfTurnstileToken");
  if (!token || !app.captcha.redeem(*token)) {
    throw badRequest("The captcha was not solved or has expired; please try again.", "Captcha.Invalid");
  }
}

}  // namespace tamiro
