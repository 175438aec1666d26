/*
 * Answers the account requests: signing in, registering with or without an invitation, resetting a
 * forgotten password, showing the caller's details and switching two-factor sign-in on and off. A
 * refusal is thrown, so a handler sends its 200 answer only after its work is done. Registration
 * and reset compute the slow password hash outside a transaction and repeat their database checks
 * inside it, since the rows may have changed meanwhile. Two-factor set-up takes two calls: one
 * stores a pending key, the next puts it into force once a code fits it.
 */
#include <optional>
#include <utility>

#include "crypto.h"
#include "permissions.h"
#include "qr_image.h"
#include "request_allowance.h"
#include "routes.h"
#include "second_factor.h"
#include "session.h"
#include "tenant_scope.h"
#include "totp.h"
#include "validation.h"

namespace tamiro {
namespace {

// The mail text in resetMail says "within an hour" in words, so the two must change together.
constexpr int64_t kResetLifetimeSeconds = 3600;
constexpr auto kProblem = ErrorStyle::Problem;

struct NewAccount {
  std::string email, password, firstName, lastName;
};

// Reads and checks a registration body; all broken rules are reported together.
NewAccount readRegistration(const json& body) {
  std::vector<std::string> errors;
  // A missing or null field becomes an empty string, which the checks below report as required. A
  // wrong type also yields an empty string, so an email of 5 gives both "email must be a text."
  // and "Email is required."
  const auto text = [&](const char* name) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null()) return std::string();
    if (!it->is_string()) {
      errors.push_back(std::string(name) + " must be a text.");
      return std::string();
    }
    return it->get<std::string>();
  };
  NewAccount account{text("email"), text("password"), text("firstName"), text("lastName")};
  if (account.email.empty())
    errors.emplace_back("Email is required.");
  else if (!validation::isEmail(account.email))
    errors.emplace_back("Invalid email.");
  if (account.firstName.empty()) errors.emplace_back("First Name is required.");
  validation::checkMaxLength(errors, account.firstName, validation::kMaxNameChars, "First Name");
  if (account.lastName.empty()) errors.emplace_back("Last Name is required.");
  validation::checkMaxLength(errors, account.lastName, validation::kMaxNameChars, "Last Name");
  for (auto& problem : validation::passwordProblems(account.password)) errors.push_back(problem);
  // An exact comparison. Without the test for empty, a body lacking both fields would also be told
  // that they are equal.
  if (!account.password.empty() && account.password == account.email) {
    errors.emplace_back("Your password and email cannot be the same value.");
  }
  // Only a JSON true passes: the text "true", the number 1 and a missing field all break the rule.
  auto terms = body.find("acceptedTermsOfService");
  if (terms == body.end() || !terms->is_boolean() || !terms->get<bool>()) {
    errors.emplace_back("You must accept the terms of service.");
  }
  if (!errors.empty()) throw validationFailed(errors);
  return account;
}

// Registration asks this twice: before the hash, to refuse early, and again inside the
// transaction, where the answer counts.
bool emailTaken(db::Connection& connection, const std::string& email) {
  auto stmt = connection.prepare("SELECT 1 FROM users WHERE email = ?");
  stmt.bind(1, email);
  return stmt.step();
}

// `emailProven`: whoever made the account showed they hold the address.
int64_t insertUser(db::Connection& connection, const NewAccount& account, const std::string& passwordHash,
                   bool emailProven) {
  connection
      .prepare(
          "INSERT INTO users (email, first_name, last_name, password_hash, email_proven, created_at) "
          "VALUES (?, ?, ?, ?, ?, ?)")
      .bindAll({account.email, account.firstName, account.lastName, passwordHash, int64_t{emailProven ? 1 : 0},
                nowIso8601()})
      .run();
  // Asked of the connection, so no other insert may come between the statement above and this
  // line.
  return connection.lastInsertId();
}

ApiError duplicateEmail() {
  return conflict("An account with this e-mail address already exists.", "User.DuplicateEmail");
}

void login(App& app, Call& call) {
  const json body = parseObjectBody(call.body);
  requireCaptcha(app, body);
  // Missing fields become empty strings and go through the same password check, ending in the same
  // refusal as wrong ones.
  const std::string email = optionalString(body, "email").value_or("");
  const std::string password = optionalString(body, "password").value_or("");
  const std::string code = optionalString(body, "oneTimePassword").value_or("");
  const std::string account = accountKey(email);
  // Must stay above the hash check: reserved later, guesses sent at once would all be checked
  // before one of them was counted.
  AttemptReservation attempt(app, call.req, account);

  auto connection = app.pool.acquire();
  // Stays 0 for an unknown address. It is used only once passwordOk holds, which needs a stored
  // hash and so a row that was found.
  int64_t userId = 0;
  std::string passwordHash;
  std::optional<std::string> totpKey;
  {
    // Read and let go before the slow hash check: a read still open when the
    // session is written fails that write if another request wrote meanwhile.
    auto stmt = connection->prepare("SELECT id, password_hash, totp_key FROM users WHERE email = ?");
    stmt.bind(1, email);
    if (stmt.step()) {
      userId = stmt.int64(0);
      passwordHash = stmt.text(1);
      if (!stmt.isNull(2)) totpKey = stmt.text(2);
    }
  }
  // An unknown address, or an account without a password, costs one hash check like any other.
  const bool passwordOk =
      crypto::verifyPassword(password, passwordHash.empty() ? app.standInPasswordHash : passwordHash,
                             crypto::HashPurpose::SignIn) &&
      !passwordHash.empty();
  // The test for an empty hash stands last in the expression above because && would otherwise skip
  // the slow check and answer faster.
  if (!passwordOk) {
    attempt.failed();
    throw unauthorized("The e-mail address or password is incorrect.", "User.InvalidCredentials");
  }
  if (totpKey) {
    // The password was right, so this is not marked as a failure. The separate error code lets the
    // client ask for the one-time password and send the request again.
    if (code.empty()) {
      throw unauthorized("A one-time password from the authenticator app is required.", "User.MissingOneTimePassword");
    }
    // A wrong code counts like a wrong password, so guessing codes uses up the same allowance.
    if (!second_factor::redeemCode(*connection, userId, *totpKey, code)) {
      attempt.failed();
      throw unauthorized("The one-time password is incorrect.", "User.InvalidOneTimePassword");
    }
  }
  // Comes after both checks: clearing the count on the password alone would let someone who knows
  // it reset the failures between guesses at the code.
  attempt.succeeded();
  const std::string token = issueAccessToken(app, *connection, userId);
  // expiresIn is in seconds: a lifetime of 30 days gives 30 * 86400 = 2592000. The days are
  // widened to 64 bits before the multiplication.
  sendJson(
      call.res, 200,
      {{"accessToken", token}, {"tokenType", "Bearer"}, {"expiresIn", int64_t{app.options.tokenLifetimeDays} * 86400}});
}

// The address to visit is returned as JSON, not as an HTTP redirect, so the client does the
// navigating.
void googleStart(App& app, Call& call) {
  const std::string state = app.googleStates.issue(call.req.remote_addr);
  sendJson(call.res, 200, {{"redirectUrl", app.publicUrl + "/account/login/google/authorize?state=" + state}});
}

void registerAccount(App& app, Call& call) {
  const json body = parseObjectBody(call.body);
  // Read before the captcha check, so a form with mistakes is turned back before its captcha
  // token, good for one use, is looked at.
  const NewAccount account = readRegistration(body);
  requireCaptcha(app, body);
  admitRegistration(app, call.req);
  auto connection = app.pool.acquire();
  if (emailTaken(*connection, account.email)) throw duplicateEmail();
  // Computed before the transaction opens, so that the transaction stays short.
  const std::string hash = crypto::hashPassword(account.password, app.options.passwordCost);
  db::Transaction tx(*connection);
  // Another request may have registered the address while the hash was being computed.
  if (emailTaken(*connection, account.email)) throw duplicateEmail();
  // Nothing here has shown that the caller holds the address, hence false; resetPassword acts on
  // this mark later.
  insertUser(*connection, account, hash, false);
  tx.commit();
  sendJson(call.res, 200, json::object());
}

void registerWithInvite(App& app, Call& call) {
  const json body = parseObjectBody(call.body);
  const NewAccount account = readRegistration(body);
  requireCaptcha(app, body);
  // Invitations are looked up by the hash of their code, so the code from the path never goes into
  // the query.
  const std::string codeHash = crypto::sha256Hex(call.params[0]);
  // Unknown and expired codes share this one error, so the answer does not tell them apart.
  const ApiError invalid = badRequest("The invitation is invalid or has expired.", "Invite.Invalid");
  auto connection = app.pool.acquire();
  // Returns the invitation's id and tenant, or throws. The statement is local, so it is gone
  // before the hash or any write begins.
  const auto findInvite = [&]() {
    auto stmt =
        connection->prepare("SELECT id, tenant_id, receiver FROM invites WHERE code_hash = ? AND expires_at > ?");
    stmt.bindAll({codeHash, nowUnix()});
    if (!stmt.step()) throw invalid;
    if (validation::lowerAscii(stmt.text(2)) != validation::lowerAscii(account.email)) {
      throw badRequest("The e-mail address does not match the invitation.", "Invite.EmailMismatch");
    }
    return std::make_pair(stmt.int64(0), stmt.int64(1));
  };
  // The result is dropped on purpose: this call only spares the hash when the invitation is no
  // good.
  findInvite();
  if (emailTaken(*connection, account.email)) throw duplicateEmail();
  const std::string hash = crypto::hashPassword(account.password, app.options.passwordCost);
  db::Transaction tx(*connection);
  // The invitation may have expired or been used during the hash, so the ids come from this second
  // look.
  const auto [inviteId, tenantId] = findInvite();
  if (emailTaken(*connection, account.email)) throw duplicateEmail();
  // The invitation was mailed to the address.
  const int64_t userId = insertUser(*connection, account, hash, true);
  addMembership(*connection, tenantId, userId, "member");
  // Deleted in the transaction that adds the account and membership, so an invitation is not used
  // up without them.
  connection->prepare("DELETE FROM invites WHERE id = ?").bind(1, inviteId).run();
  tx.commit();
  sendJson(call.res, 200, json::object());
}

// The part of a reset request that depends on whether the address has an
// account: it runs on the outbox's thread, so the answer cannot tell. Either
// way it makes a code, clears expired codes and looks the address up.
std::optional<Mail> resetMail(App& app, const std::string& email) {
  // The code itself goes only into the mailed link; the table gets its hash.
  const std::string code = crypto::randomToken();
  const std::string codeHash = crypto::sha256Hex(code);
  auto connection = app.pool.acquire();
  db::Transaction tx(*connection);
  connection->prepare("DELETE FROM password_resets WHERE expires_at <= ?").bind(1, nowUnix()).run();
  // Called on the spot, so the read statement is closed before the insert below.
  const auto account = [&]() -> std::optional<std::pair<int64_t, std::string>> {
    auto stmt = connection->prepare("SELECT id, email FROM users WHERE email = ?");
    stmt.bind(1, email);
    if (!stmt.step()) return std::nullopt;
    return std::make_pair(stmt.int64(0), stmt.text(1));
  }();
  if (account) {
    // A code made at 1000 expires at 4600. At 4600 it is already refused, as findReset asks for
    // expires_at > now.
    connection->prepare("INSERT INTO password_resets (code_hash, user_id, expires_at) VALUES (?, ?, ?)")
        .bindAll({codeHash, account->first, nowUnix() + kResetLifetimeSeconds})
        .run();
  }
  // Also commits when there is no account, which keeps the clearing of expired codes.
  tx.commit();
  if (!account) return std::nullopt;
  const std::string link = "tamiro://change-password/" + code;
  // Goes to the address stored with the account, not to the one typed in the request.
  return Mail{account->second, "Reset your Tamiro password",
              "Someone asked to reset the password of your Tamiro account. Open this link within an hour to choose a "
              "new password: " +
                  link + "\nIf it was not you, ignore this message.",
              link};
}

void requestPasswordReset(App& app, Call& call) {
  const json body = parseObjectBody(call.body);
  const std::string email = optionalString(body, "email").value_or("");
  if (!validation::isEmail(email)) throw validationFailed({"Invalid email."});
  requireCaptcha(app, body);
  admitResetMail(app, call.req, email);
  // The address is copied because the job can run after this handler has returned. The app is held
  // by reference, which works because App owns the outbox.
  app.outbox.sendLater([&app, email] { return resetMail(app, email); });
  // The same answer, after the same work, whether or not the address has an account.
  sendJson(call.res, 200, json::object());
}

void resetPassword(App& app, Call& call) {
  const json body = parseObjectBody(call.body);
  const std::string email = optionalString(body, "email").value_or("");
  const std::string password = optionalString(body, "password").value_or("");
  std::vector<std::string> errors;
  if (email.empty())
    errors.emplace_back("Email is required.");
  else if (!validation::isEmail(email))
    errors.emplace_back("Invalid email.");
  for (auto& problem : validation::passwordProblems(password)) errors.push_back(problem);
  if (!password.empty() && password == email) errors.emplace_back("Your password and email cannot be the same value.");
  // Thrown before an attempt is reserved, so mistakes in the form do not count as wrong codes.
  if (!errors.empty()) throw validationFailed(errors);

  const std::string codeHash = crypto::sha256Hex(call.params[0]);
  const ApiError invalid = badRequest("The password reset link is invalid or has expired.", "User.InvalidResetCode");
  const std::string account = accountKey(email);
  AttemptReservation attempt(app, call.req, account);
  auto connection = app.pool.acquire();
  // The code must be known, unexpired and belong to the address given. Each of these failures
  // counts as an attempt and gets the same error, and the address is read only when a row was
  // found.
  const auto findReset = [&]() {
    auto stmt = connection->prepare(
        "SELECT r.user_id, u.email FROM password_resets r JOIN users u ON u.id = r.user_id "
        "WHERE r.code_hash = ? AND r.expires_at > ?");
    stmt.bindAll({codeHash, nowUnix()});
    if (!stmt.step() || validation::lowerAscii(stmt.text(1)) != validation::lowerAscii(email)) {
      attempt.failed();
      throw invalid;
    }
    return stmt.int64(0);
  };
  findReset();
  const std::string hash = crypto::hashPassword(password, app.options.passwordCost);
  db::Transaction tx(*connection);
  // Looked up again because the code may have expired while the hash was computed; this result
  // names the account to change.
  const int64_t userId = findReset();
  // If no row is found, the address passes for proven and two-factor sign-in is left alone.
  bool proven = true;
  {
    auto stmt = connection->prepare("SELECT email_proven FROM users WHERE id = ?");
    stmt.bind(1, userId);
    if (stmt.step()) proven = stmt.int64(0) != 0;
  }
  // The reset link was mailed to the address. A two-factor key set up before
  // the address was ever proven may be a stranger's, who would keep the owner out.
  if (!proven) second_factor::turnOff(*connection, userId);
  // The address counts as proven from here on, so a later reset leaves two-factor sign-in on.
  connection->prepare("UPDATE users SET password_hash = ?, email_proven = 1 WHERE id = ?")
      .bindAll({hash, userId})
      .run();
  // Unlike the two-factor handlers, this passes no token to keep: the caller has no session here,
  // and the old ones may belong to someone who knew the former password.
  endOtherSessions(*connection, userId);
  tx.commit();
  sendJson(call.res, 200, json::object());
}

void accountInfo(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = requireCaller(*connection, call.req);
  sendJson(call.res, 200,
           {{"id", std::to_string(caller.userId)},
            {"email", caller.email},
            {"firstName", caller.firstName},
            {"lastName", caller.lastName},
            {"twoFactorEnabled", caller.twoFactorEnabled}});
}

void twoFactorSetup(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = requireCaller(*connection, call.req);
  // A key in force has to be removed through twoFactorDisable, which asks for proof, before a new
  // one can be set up.
  if (caller.twoFactorEnabled) {
    throw conflict("Two-factor sign-in is already enabled.", "User.TwoFactorAlreadyEnabled");
  }
  // 20 bytes are 160 bits, which base32 writes as 32 characters of 5 bits each.
  const std::string key = crypto::base32Encode(crypto::randomBytes(20));
  const std::string sentence = second_factor::newRecoverySentence();
  // Only the pending columns change, so signing in works as before until twoFactorVerify. Calling
  // set-up again replaces the earlier key and sentence. Only the sentence's hash is kept, so this
  // answer is the one chance to see it.
  connection->prepare("UPDATE users SET totp_pending_key = ?, recovery_pending_hash = ? WHERE id = ?")
      .bindAll({key, second_factor::recoveryHash(sentence), caller.userId})
      .run();
  // Without an image the field is empty, and the key in the answer can still be typed in by hand.
  const auto image = qrDataUrl(totp::otpauthUri("Tamiro", caller.email, key));
  sendJson(call.res, 200,
           {{"twoFactorAuthenticationQrImage", image.value_or("")},
            {"twoFactorAuthenticationKey", key},
            {"recoverySentence", sentence}});
}

void twoFactorVerify(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = requireCaller(*connection, call.req);
  const json body = parseObjectBody(call.body);
  const std::string code = optionalString(body, "oneTimePassword").value_or("");
  const std::string account = accountKey(caller.email);
  AttemptReservation attempt(app, call.req, account);
  // Throws when no set-up is pending, so the code is never checked against an empty key.
  const std::string pendingKey = [&] {
    auto stmt = connection->prepare("SELECT totp_pending_key FROM users WHERE id = ? AND totp_pending_key IS NOT NULL");
    stmt.bind(1, caller.userId);
    if (!stmt.step()) throw badRequest("Start the two-factor set-up first.", "User.TwoFactorNotStarted");
    return stmt.text(0);
  }();
  db::Transaction tx(*connection);
  if (!second_factor::redeemCode(*connection, caller.userId, pendingKey, code, true)) {
    attempt.failed();
    throw badRequest("The one-time password is incorrect.", "User.InvalidOneTimePassword");
  }
  // SQL reads the old values for every assignment in an UPDATE, so the pending columns can be
  // copied and cleared in one statement.
  connection
      ->prepare(
          "UPDATE users SET totp_key = totp_pending_key, recovery_hash = recovery_pending_hash, "
          "totp_pending_key = NULL, recovery_pending_hash = NULL WHERE id = ?")
      .bind(1, caller.userId)
      .run();
  // Passes the caller's own token hash so that this session is kept while those opened without a
  // second factor end.
  endOtherSessions(*connection, caller.userId, caller.tokenHash);
  tx.commit();
  // Follows the commit, so the failures are not cleared if saving goes wrong.
  attempt.succeeded();
  sendJson(call.res, 200, json::object());
}

void twoFactorDisable(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = requireCaller(*connection, call.req);
  const json body = parseObjectBody(call.body);
  const std::string code = optionalString(body, "oneTimePassword").value_or("");
  const std::string sentence = optionalString(body, "recoverySentence").value_or("");
  const std::string account = accountKey(caller.email);
  AttemptReservation attempt(app, call.req, account);
  // The recovery hash may be null even with a key in force; it is then passed on as an empty
  // optional.
  const auto [totpKey, recoveryHash] = [&] {
    auto stmt = connection->prepare("SELECT totp_key, recovery_hash FROM users WHERE id = ? AND totp_key IS NOT NULL");
    stmt.bind(1, caller.userId);
    if (!stmt.step()) throw badRequest("Two-factor sign-in is not enabled.", "User.TwoFactorNotEnabled");
    return std::make_pair(stmt.text(0), stmt.isNull(1) ? std::optional<std::string>() : stmt.text(1));
  }();
  const bool sentenceOk = second_factor::recoveryMatches(sentence, recoveryHash);
  db::Transaction tx(*connection);
  // Either proof is enough. A fitting sentence skips redeemCode, and a wrong sentence does no harm
  // beside a good code. One attempt is counted only when both fail.
  if (!sentenceOk && !second_factor::redeemCode(*connection, caller.userId, totpKey, code)) {
    attempt.failed();
    throw badRequest("The one-time password is incorrect.", "User.InvalidOneTimePassword");
  }
  second_factor::turnOff(*connection, caller.userId);
  endOtherSessions(*connection, caller.userId, caller.tokenHash);
  tx.commit();
  attempt.succeeded();
  sendJson(call.res, 200, json::object());
}

}  // namespace

void addAccountRoutes(Router& router, App& app) {
  // Turns a plain handler into the one-argument form the router takes. The app is held by
  // reference, so it must outlive the routes.
  const auto bind = [&app](void (*handler)(App&, Call&)) {
    return [&app, handler](Call& call) { handler(app, call); };
  };
  router.add("POST", "/account/login", kProblem, bind(login));
  // Without the stand-in the service has no Google sign-in, and the route does not exist.
  if (app.options.googleStandin) router.add("GET", "/account/login/google", kProblem, bind(googleStart));
  router.add("POST", "/account/register", kProblem, bind(registerAccount));
  // The part in braces reaches the handler as call.params[0].
  router.add("POST", "/account/register/invite/{secret:code}", kProblem, bind(registerWithInvite));
  router.add("POST", "/account/forgotten-password", kProblem, bind(requestPasswordReset));
  router.add("POST", "/account/forgotten-password/{secret:code}", kProblem, bind(resetPassword));
  // Shared by the routes whose handlers also call requireCaller to learn who is asking.
  const RouteRules signedIn{TenantFrom::None, true};
  router.add("GET", "/account/info", kProblem, bind(accountInfo), signedIn);
  router.add("GET", "/account/2fa/setup", kProblem, bind(twoFactorSetup), signedIn);
  router.add("POST", "/account/2fa/setup", kProblem, bind(twoFactorVerify), signedIn);
  router.add("DELETE", "/account/2fa", kProblem, bind(twoFactorDisable), signedIn);
}

}  // namespace tamiro
