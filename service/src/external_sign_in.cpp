#include "external_sign_in.h"

#include <optional>

#include "second_factor.h"
#include "session.h"

namespace tamiro {

ExternalSignIn signInExternalUser(App& app, const std::string& email, const std::string& firstName,
                                  const std::string& lastName) {
  auto connection = app.pool.acquire();
  db::Transaction tx(*connection);
  int64_t userId = 0;
  bool proven = false;
  bool twoFactor = false;
  {
    auto stmt = connection->prepare("SELECT id, email_proven, totp_key IS NOT NULL FROM users WHERE email = ?");
    stmt.bind(1, email);
    if (stmt.step()) {
      userId = stmt.int64(0);
      proven = stmt.int64(1) != 0;
      twoFactor = stmt.int64(2) != 0;
    }
  }
  if (userId == 0) {
    // An account made here has no password until one is set by reset.
    connection
        ->prepare(
            "INSERT INTO users (email, first_name, last_name, password_hash, email_proven, created_at) "
            "VALUES (?, ?, ?, '', 1, ?)")
        .bindAll({email, firstName, lastName, nowIso8601()})
        .run();
    userId = connection->lastInsertId();
  } else if (!proven) {
    // Whoever registered the address never showed they hold it, so it may
    // have been a stranger waiting for its owner: nothing set up before now
    // is kept as a way in.
    connection->prepare("UPDATE users SET password_hash = '', email_proven = 1 WHERE id = ?").bind(1, userId).run();
    second_factor::turnOff(*connection, userId);
    endOtherSessions(*connection, userId);
    twoFactor = false;
  }
  if (twoFactor) return {"", userId};
  std::string token = issueAccessToken(app, *connection, userId);
  tx.commit();
  return {std::move(token), 0};
}

std::string finishExternalSignIn(App& app, const httplib::Request& req, int64_t userId,
                                 const SecondFactorAnswer& answer, const std::function<bool()>& claim) {
  const ApiError gone = badRequest("This sign-in has expired; start it again.", "User.SignInExpired");
  auto connection = app.pool.acquire();
  std::string email;
  std::optional<std::string> totpKey;
  std::optional<std::string> recoveryHash;
  {
    auto stmt = connection->prepare("SELECT email, totp_key, recovery_hash FROM users WHERE id = ?");
    stmt.bind(1, userId);
    if (!stmt.step()) throw gone;
    email = stmt.text(0);
    if (!stmt.isNull(1)) totpKey = stmt.text(1);
    if (!stmt.isNull(2)) recoveryHash = stmt.text(2);
  }
  AttemptReservation attempt(app, req, accountKey(email));
  db::Transaction tx(*connection);
  // Two-factor sign-in turned off meanwhile leaves nothing more to ask.
  if (totpKey) {
    const bool bySentence = !answer.recoverySentence.empty();
    const bool right = bySentence ? second_factor::recoveryMatches(answer.recoverySentence, recoveryHash)
                                  : second_factor::redeemCode(*connection, userId, *totpKey, answer.oneTimePassword);
    if (!right) {
      attempt.failed();
      throw unauthorized(bySentence ? "The recovery sentence is incorrect." : "The one-time password is incorrect.",
                         "User.InvalidOneTimePassword");
    }
    if (bySentence) {
      second_factor::turnOff(*connection, userId);
      endOtherSessions(*connection, userId);
    }
  }
  if (!claim()) throw gone;
  std::string token = issueAccessToken(app, *connection, userId);
  tx.commit();
  attempt.succeeded();
  return token;
}

}  // namespace tamiro
