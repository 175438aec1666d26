#include <array>

#include "crypto.h"
#include "permissions.h"
#include "qr_image.h"
#include "routes.h"
#include "session.h"
#include "tenant_scope.h"
#include "totp.h"
#include "validation.h"

namespace tamiro {
namespace {

constexpr int64_t kResetLifetimeSeconds = 3600;
constexpr auto kProblem = ErrorStyle::Problem;

constexpr std::array<const char*, 64> kRecoveryWords = {
    "amber",  "anchor", "apple",  "arrow",  "aspen",  "badge",  "basil",  "beacon", "birch",  "bison",  "blaze",
    "bloom",  "brook",  "cabin",  "cactus", "canyon", "cedar",  "chalk",  "cherry", "cloud",  "clover", "comet",
    "coral",  "crane",  "delta",  "dune",   "eagle",  "ember",  "fable",  "fern",   "fjord",  "flint",  "forest",
    "frost",  "garnet", "glacier", "granite", "harbor", "hazel", "heron", "island", "ivory",  "jasmine", "juniper",
    "kestrel", "lagoon", "lantern", "lemon", "lilac",  "lotus",  "maple",  "meadow", "nectar", "oasis",  "orchid",
    "pebble", "pine",   "quartz", "raven",  "river",  "saffron", "summit", "thistle", "willow"};

std::string recovery_sentence() {
  std::string sentence;
  const std::string bytes = crypto::random_bytes(12);
  for (unsigned char byte : bytes) {
    if (!sentence.empty()) sentence += ' ';
    sentence += kRecoveryWords[byte & 63];
  }
  return sentence;
}

std::string normalized_sentence(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : validation::lower_ascii(text)) {
    if (c == ' ' || c == '\t' || c == '\n') {
      space = !out.empty();
    } else {
      if (space) out += ' ';
      space = false;
      out += c;
    }
  }
  return out;
}

struct NewAccount {
  std::string email, password, first_name, last_name;
};

// Reads and checks a registration body; all broken rules are reported together.
NewAccount read_registration(const json& body) {
  std::vector<std::string> errors;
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
  if (account.email.empty()) errors.emplace_back("Email is required.");
  else if (!validation::is_email(account.email)) errors.emplace_back("Invalid email.");
  if (account.first_name.empty()) errors.emplace_back("First Name is required.");
  if (account.last_name.empty()) errors.emplace_back("Last Name is required.");
  for (auto& problem : validation::password_problems(account.password)) errors.push_back(problem);
  if (!account.password.empty() && account.password == account.email) {
    errors.emplace_back("Your password and email cannot be the same value.");
  }
  auto terms = body.find("acceptedTermsOfService");
  if (terms == body.end() || !terms->is_boolean() || !terms->get<bool>()) {
    errors.emplace_back("You must accept the terms of service.");
  }
  if (!errors.empty()) throw validation_failed(errors);
  return account;
}

bool email_taken(db::Connection& connection, const std::string& email) {
  auto stmt = connection.prepare("SELECT 1 FROM users WHERE email = ?");
  stmt.bind(1, email);
  return stmt.step();
}

int64_t insert_user(db::Connection& connection, const NewAccount& account, const std::string& password_hash) {
  connection
      .prepare("INSERT INTO users (email, first_name, last_name, password_hash, created_at) VALUES (?, ?, ?, ?, ?)")
      .bind_all({account.email, account.first_name, account.last_name, password_hash, now_iso8601()})
      .run();
  return connection.last_insert_id();
}

ApiError duplicate_email() { return conflict("An account with this e-mail address already exists.", "User.DuplicateEmail"); }

void login(App& app, Call& call) {
  const json body = parse_object_body(call.req);
  require_captcha(app, body);
  const std::string email = optional_string(body, "email").value_or("");
  const std::string password = optional_string(body, "password").value_or("");
  const std::string code = optional_string(body, "oneTimePassword").value_or("");

  auto connection = app.pool.acquire();
  auto stmt = connection->prepare("SELECT id, password_hash, totp_key FROM users WHERE email = ?");
  stmt.bind(1, email);
  const ApiError refused = unauthorized("The e-mail address or password is incorrect.", "User.InvalidCredentials");
  if (!stmt.step()) throw refused;
  const int64_t user_id = stmt.int64(0);
  const std::string password_hash = stmt.text(1);
  const bool two_factor = !stmt.is_null(2);
  const std::string totp_key = stmt.text(2);
  if (!crypto::verify_password(password, password_hash)) throw refused;
  if (two_factor) {
    if (code.empty()) {
      throw unauthorized("A one-time password from the authenticator app is required.", "User.MissingOneTimePassword");
    }
    auto key = crypto::base32_decode(totp_key);
    if (!key || !totp::verify(*key, code, now_unix())) {
      throw unauthorized("The one-time password is incorrect.", "User.InvalidOneTimePassword");
    }
  }
  const std::string token = issue_access_token(app, *connection, user_id);
  send_json(call.res, 200, {{"accessToken", token}, {"tokenType", "Bearer"},
                            {"expiresIn", int64_t{app.options.token_lifetime_days} * 86400}});
}

void google_start(App& app, Call& call) {
  const std::string state = app.google_states.issue();
  send_json(call.res, 200, {{"redirectUrl", app.public_url + "/account/login/google/authorize?state=" + state}});
}

void register_account(App& app, Call& call) {
  const json body = parse_object_body(call.req);
  const NewAccount account = read_registration(body);
  require_captcha(app, body);
  auto connection = app.pool.acquire();
  if (email_taken(*connection, account.email)) throw duplicate_email();
  const std::string hash = crypto::hash_password(account.password, app.options.password_cost);
  db::Transaction tx(*connection);
  if (email_taken(*connection, account.email)) throw duplicate_email();
  insert_user(*connection, account, hash);
  tx.commit();
  send_json(call.res, 200, json::object());
}

void register_with_invite(App& app, Call& call) {
  const json body = parse_object_body(call.req);
  const NewAccount account = read_registration(body);
  require_captcha(app, body);
  const std::string code_hash = crypto::sha256_hex(call.params[0]);
  const ApiError invalid = bad_request("The invitation is invalid or has expired.", "Invite.Invalid");
  auto connection = app.pool.acquire();
  const auto find_invite = [&]() {
    auto stmt = connection->prepare("SELECT id, tenant_id, receiver FROM invites WHERE code_hash = ? AND expires_at > ?");
    stmt.bind_all({code_hash, now_unix()});
    if (!stmt.step()) throw invalid;
    if (validation::lower_ascii(stmt.text(2)) != validation::lower_ascii(account.email)) {
      throw bad_request("The e-mail address does not match the invitation.", "Invite.EmailMismatch");
    }
    return std::make_pair(stmt.int64(0), stmt.int64(1));
  };
  find_invite();
  if (email_taken(*connection, account.email)) throw duplicate_email();
  const std::string hash = crypto::hash_password(account.password, app.options.password_cost);
  db::Transaction tx(*connection);
  const auto [invite_id, tenant_id] = find_invite();
  if (email_taken(*connection, account.email)) throw duplicate_email();
  const int64_t user_id = insert_user(*connection, account, hash);
  add_membership(*connection, tenant_id, user_id, "member");
  connection->prepare("DELETE FROM invites WHERE id = ?").bind(1, invite_id).run();
  tx.commit();
  send_json(call.res, 200, json::object());
}

void request_password_reset(App& app, Call& call) {
  const json body = parse_object_body(call.req);
  const std::string email = optional_string(body, "email").value_or("");
  if (!validation::is_email(email)) throw validation_failed({"Invalid email."});
  require_captcha(app, body);
  auto connection = app.pool.acquire();
  auto stmt = connection->prepare("SELECT id, email FROM users WHERE email = ?");
  stmt.bind(1, email);
  if (stmt.step()) {
    const int64_t user_id = stmt.int64(0);
    const std::string address = stmt.text(1);
    const std::string code = crypto::random_token();
    connection->prepare("INSERT INTO password_resets (code_hash, user_id, expires_at) VALUES (?, ?, ?)")
        .bind_all({crypto::sha256_hex(code), user_id, now_unix() + kResetLifetimeSeconds})
        .run();
    const std::string link = "tamiro://change-password/" + code;
    app.outbox.send(address, "Reset your Tamiro password",
                    "Someone asked to reset the password of your Tamiro account. Open this link within an hour to "
                    "choose a new password: " + link + "\nIf it was not you, ignore this message.",
                    link);
  }
  // The same answer whether or not the address has an account.
  send_json(call.res, 200, json::object());
}

void reset_password(App& app, Call& call) {
  const json body = parse_object_body(call.req);
  const std::string email = optional_string(body, "email").value_or("");
  const std::string password = optional_string(body, "password").value_or("");
  std::vector<std::string> errors;
  if (email.empty()) errors.emplace_back("Email is required.");
  else if (!validation::is_email(email)) errors.emplace_back("Invalid email.");
  for (auto& problem : validation::password_problems(password)) errors.push_back(problem);
  if (!password.empty() && password == email) errors.emplace_back("Your password and email cannot be the same value.");
  if (!errors.empty()) throw validation_failed(errors);

  const std::string code_hash = crypto::sha256_hex(call.params[0]);
  const ApiError invalid = bad_request("The password reset link is invalid or has expired.", "User.InvalidResetCode");
  auto connection = app.pool.acquire();
  const auto find_reset = [&]() {
    auto stmt = connection->prepare(
        "SELECT r.user_id, u.email FROM password_resets r JOIN users u ON u.id = r.user_id "
        "WHERE r.code_hash = ? AND r.expires_at > ?");
    stmt.bind_all({code_hash, now_unix()});
    if (!stmt.step()) throw invalid;
    if (validation::lower_ascii(stmt.text(1)) != validation::lower_ascii(email)) throw invalid;
    return stmt.int64(0);
  };
  find_reset();
  const std::string hash = crypto::hash_password(password, app.options.password_cost);
  db::Transaction tx(*connection);
  const int64_t user_id = find_reset();
  connection->prepare("UPDATE users SET password_hash = ? WHERE id = ?").bind_all({hash, user_id}).run();
  connection->prepare("DELETE FROM password_resets WHERE code_hash = ?").bind(1, code_hash).run();
  tx.commit();
  send_json(call.res, 200, json::object());
}

void account_info(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = require_caller(*connection, call.req);
  send_json(call.res, 200,
            {{"id", std::to_string(caller.user_id)}, {"email", caller.email}, {"firstName", caller.first_name},
             {"lastName", caller.last_name}, {"twoFactorEnabled", caller.two_factor_enabled}});
}

void two_factor_setup(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = require_caller(*connection, call.req);
  if (caller.two_factor_enabled) {
    throw conflict("Two-factor sign-in is already enabled.", "User.TwoFactorAlreadyEnabled");
  }
  const std::string key = crypto::base32_encode(crypto::random_bytes(20));
  const std::string sentence = recovery_sentence();
  connection->prepare("UPDATE users SET totp_pending_key = ?, recovery_pending_hash = ? WHERE id = ?")
      .bind_all({key, crypto::sha256_hex(sentence), caller.user_id})
      .run();
  const auto image = qr_data_url(totp::otpauth_uri("Tamiro", caller.email, key));
  send_json(call.res, 200,
            {{"twoFactorAuthenticationQrImage", image.value_or("")},
             {"twoFactorAuthenticationKey", key},
             {"recoverySentence", sentence}});
}

void two_factor_verify(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = require_caller(*connection, call.req);
  const json body = parse_object_body(call.req);
  const std::string code = optional_string(body, "oneTimePassword").value_or("");
  auto stmt = connection->prepare("SELECT totp_pending_key FROM users WHERE id = ? AND totp_pending_key IS NOT NULL");
  stmt.bind(1, caller.user_id);
  if (!stmt.step()) throw bad_request("Start the two-factor set-up first.", "User.TwoFactorNotStarted");
  auto key = crypto::base32_decode(stmt.text(0));
  if (!key || !totp::verify(*key, code, now_unix())) {
    throw bad_request("The one-time password is incorrect.", "User.InvalidOneTimePassword");
  }
  connection
      ->prepare("UPDATE users SET totp_key = totp_pending_key, recovery_hash = recovery_pending_hash, "
                "totp_pending_key = NULL, recovery_pending_hash = NULL WHERE id = ?")
      .bind(1, caller.user_id)
      .run();
  send_json(call.res, 200, json::object());
}

void two_factor_disable(App& app, Call& call) {
  auto connection = app.pool.acquire();
  const Caller caller = require_caller(*connection, call.req);
  const json body = parse_object_body(call.req);
  const std::string code = optional_string(body, "oneTimePassword").value_or("");
  const std::string sentence = optional_string(body, "recoverySentence").value_or("");
  auto stmt = connection->prepare("SELECT totp_key, recovery_hash FROM users WHERE id = ? AND totp_key IS NOT NULL");
  stmt.bind(1, caller.user_id);
  if (!stmt.step()) throw bad_request("Two-factor sign-in is not enabled.", "User.TwoFactorNotEnabled");
  auto key = crypto::base32_decode(stmt.text(0));
  const bool code_ok = key && totp::verify(*key, code, now_unix());
  const bool sentence_ok = !sentence.empty() && !stmt.is_null(1) &&
                           crypto::constant_time_equal(crypto::sha256_hex(normalized_sentence(sentence)), stmt.text(1));
  if (!code_ok && !sentence_ok) throw bad_request("The one-time password is incorrect.", "User.InvalidOneTimePassword");
  connection->prepare("UPDATE users SET totp_key = NULL, recovery_hash = NULL WHERE id = ?")
      .bind(1, caller.user_id)
      .run();
  send_json(call.res, 200, json::object());
}

}  // namespace

std::string sign_in_external_user(App& app, const std::string& email, const std::string& first_name,
                                  const std::string& last_name) {
  auto connection = app.pool.acquire();
  db::Transaction tx(*connection);
  auto stmt = connection->prepare("SELECT id FROM users WHERE email = ?");
  stmt.bind(1, email);
  int64_t user_id = 0;
  if (stmt.step()) {
    user_id = stmt.int64(0);
  } else {
    // An account made through Google has no password until one is set by reset.
    user_id = insert_user(*connection, NewAccount{email, "", first_name, last_name}, "");
  }
  std::string token = issue_access_token(app, *connection, user_id);
  tx.commit();
  return token;
}

void add_account_routes(Router& router, App& app) {
  const auto bind = [&app](void (*handler)(App&, Call&)) { return [&app, handler](Call& call) { handler(app, call); }; };
  router.add("POST", "/account/login", kProblem, bind(login));
  router.add("GET", "/account/login/google", kProblem, bind(google_start));
  router.add("POST", "/account/register", kProblem, bind(register_account));
  router.add("POST", "/account/register/invite/{secret:code}", kProblem, bind(register_with_invite));
  router.add("POST", "/account/forgotten-password", kProblem, bind(request_password_reset));
  router.add("POST", "/account/forgotten-password/{secret:code}", kProblem, bind(reset_password));
  router.add("GET", "/account/info", kProblem, bind(account_info));
  router.add("GET", "/account/2fa/setup", kProblem, bind(two_factor_setup));
  router.add("POST", "/account/2fa/setup", kProblem, bind(two_factor_verify));
  router.add("DELETE", "/account/2fa", kProblem, bind(two_factor_disable));
}

}  // namespace tamiro
