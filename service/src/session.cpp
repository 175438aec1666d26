#include "session.h"

#include <charconv>

#include "crypto.h"

namespace tamiro {

std::optional<int64_t> parse_id(const std::string& text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

std::string issue_access_token(App& app, db::Connection& connection, int64_t user_id) {
  const std::string token = crypto::random_token();
  const int64_t expires = now_unix() + int64_t{app.options.token_lifetime_days} * 86400;
  connection.prepare("INSERT INTO access_tokens (token_hash, user_id, expires_at) VALUES (?, ?, ?)")
      .bind_all({crypto::sha256_hex(token), user_id, expires})
      .run();
  return token;
}

Caller require_caller(db::Connection& connection, const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0) throw unauthorized();
  const std::string token = header.substr(prefix.size());
  auto stmt = connection.prepare(
      "SELECT u.id, u.email, u.first_name, u.last_name, u.totp_key IS NOT NULL FROM access_tokens t "
      "JOIN users u ON u.id = t.user_id WHERE t.token_hash = ? AND t.expires_at > ?");
  stmt.bind_all({crypto::sha256_hex(token), now_unix()});
  if (!stmt.step()) throw unauthorized();
  return Caller{stmt.int64(0), stmt.text(1), stmt.text(2), stmt.text(3), stmt.int64(4) != 0};
}

void require_captcha(App& app, const json& body) {
  if (app.options.captcha == CaptchaMode::Off) return;
  const auto token = optional_string(body, "cfTurnstileToken");
  if (!token || !app.captcha.redeem(*token)) {
    throw bad_request("The captcha was not solved or has expired; please try again.", "Captcha.Invalid");
  }
}

}  // namespace tamiro
