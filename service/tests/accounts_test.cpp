/*
 * Drives a running service over HTTP through the account flows: registration, sign-in, two-factor
 * set-up, password reset, invitations, Google sign-in, restart and captcha. Links that would reach
 * a user by mail are read from the service's outbox, and the codes inside them are fed back into
 * the next request. Many steps depend on the ones before, so the order of requests within a test
 * is part of what it checks. Tests that need other options or a chosen data folder build their own
 * TestService instead of using the fixture.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "crypto.h"
#include "http_support.h"
#include "support/test_service.h"
#include "totp.h"

namespace tamiro::testing {
namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with its own service
// and shares no accounts with the others.
class Accounts : public ::testing::Test {
 protected:
  TestService service_;
};

// Plays the authenticator: decodes the Base32 key the service handed out and computes the code for
// now plus the offset. An offset of 30 gives the next step's code. The key must decode, since the
// result is dereferenced unchecked.
std::string currentCode(const std::string& base32Key, int64_t offsetSeconds = 0) {
  return totp::codeAt(*crypto::base32Decode(base32Key), nowUnix() + offsetSeconds);
}

// Follows one account from registration to reading its identity with the token from sign-in, then
// checks that a wrong password gets 401 with a title and a text detail.
TEST_F(Accounts, RegisterSignInAndReadTheIdentity) {
  const auto email = uniqueEmail("ann");
  service_.registerUser(email);
  const auto token = service_.login(email);
  // Base64 carries 6 bits a character, so 256 bits need 43 characters when no padding is added.
  EXPECT_EQ(token.size(), 43u);  // 256 bits, URL-safe Base64

  auto info = service_.get("/account/info", {token, ""});
  ASSERT_EQ(info.status, 200);
  EXPECT_EQ(info.body["email"], email);
  EXPECT_EQ(info.body["firstName"], "Test");
  EXPECT_EQ(info.body["twoFactorEnabled"], false);

  auto wrong = service_.post("/account/login", {{"email", email}, {"password", "Wrong!Password1"}});
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(wrong.body["title"], "User.InvalidCredentials");
  EXPECT_TRUE(wrong.body["detail"].is_string());
}

TEST_F(Accounts, TokensAreCheckedAndStoredOnlyAsHashes) {
  const auto email = uniqueEmail("tok");
  const auto token = service_.newUser(email);
  // The real token with one character added must fail too, so a matching prefix is not enough.
  for (const std::string& bad : std::vector<std::string>{"", "null", token + "x", "not-a-token"}) {
    EXPECT_EQ(service_.get("/account/info", {bad, ""}).status, 401) << bad;
  }
  // The database never holds the token itself.
  std::ifstream database(service_.dataDir() + "/tamiro.sqlite3", std::ios::binary);
  // The service is still running, and SQLite may hold recent writes in the write-ahead log rather
  // than the main file, so both are searched. If there is no log file, its stream simply adds
  // nothing.
  std::string bytes((std::istreambuf_iterator<char>(database)), std::istreambuf_iterator<char>());
  std::ifstream wal(service_.dataDir() + "/tamiro.sqlite3-wal", std::ios::binary);
  bytes.append((std::istreambuf_iterator<char>(wal)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find(token), std::string::npos);
  EXPECT_EQ(bytes.find(TestService::kPassword), std::string::npos);
}

// Sends bodies that each break a chosen rule straight to the service, then registers the untouched
// body and tries the same address twice more.
TEST_F(Accounts, RegistrationRulesAreEnforcedAgain) {
  const auto email = uniqueEmail("rules");
  struct Case {
    json body;
    std::string reason;
  };
  const json valid = {{"email", email},
                      {"password", TestService::kPassword},
                      {"firstName", "A"},
                      {"lastName", "B"},
                      {"acceptedTermsOfService", true}};
  // Copies the valid body and changes one field, so the cases stay independent of each other.
  // "short1!A" has every required kind of character and fails on length alone; "alllowercase1!" is
  // 14 long and lacks only an uppercase letter.
  const auto with = [&](const char* field, const json& value) {
    json body = valid;
    body[field] = value;
    return body;
  };
  json sameAsEmail = valid;
  // One text serves as both address and password. It meets the password rules by itself, so the
  // expected message comes from comparing the two fields.
  sameAsEmail["email"] = sameAsEmail["password"] = "Same!Value9@example.com";
  const std::vector<Case> cases = {
      {with("email", "not-an-address"), "Invalid email."},
      {with("password", "short1!A"), "Password length must be at least 12 characters."},
      {with("password", "alllowercase1!"), "Password must contain at least one uppercase letter."},
      {with("firstName", ""), "First Name is required."},
      {with("acceptedTermsOfService", false), "You must accept the terms of service."},
      {sameAsEmail, "Your password and email cannot be the same value."},
  };
  for (const auto& c : cases) {
    auto reply = service_.post("/account/register", c.body);
    EXPECT_EQ(reply.status, 400) << c.reason;
    EXPECT_EQ(reply.body["title"], "Validation.Failed");
    const auto errors = reply.body["errors"];
    // The reason is looked for among the errors, not compared with the whole list, because a body
    // may break more than one rule.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.reason), errors.end()) << reply.text;
  }
  // Most refused cases used this same address, so a 200 here also shows that a refused
  // registration leaves no account behind; otherwise it would be 409.
  EXPECT_EQ(service_.post("/account/register", valid).status, 200);
  auto again = service_.post("/account/register", with("email", email));
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["title"], "User.DuplicateEmail");
  // Letter case does not make a second account.
  std::string upper = email;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  EXPECT_EQ(service_.post("/account/register", with("email", upper)).status, 409);
}

// Walks through enabling, signing in with and removing two-factor authentication, first with codes
// and then with the recovery sentence. The three offsets used with the first key all lie within
// the one step either side that totp::verify accepts.
TEST_F(Accounts, TwoFactorSetUpSignInAndRemoval) {
  const auto email = uniqueEmail("otp");
  const auto token = service_.newUser(email);
  auto setup = service_.get("/account/2fa/setup", {token, ""});
  ASSERT_EQ(setup.status, 200);
  const std::string key = setup.body["twoFactorAuthenticationKey"];
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(setup.body["twoFactorAuthenticationQrImage"].get<std::string>().rfind("data:image/svg+xml;base64,", 0), 0u);
  const std::string sentence = setup.body["recoverySentence"];
  // Five spaces separate six words, the fewest the sentence may have.
  EXPECT_GE(std::count(sentence.begin(), sentence.end(), ' '), 5);

  auto wrong = service_.post("/account/2fa/setup", {{"oneTimePassword", "000000"}}, {token, ""});
  // The fixed guess could by chance be the current code, in which case the refusal is not
  // expected.
  if (currentCode(key) != "000000") {
    EXPECT_EQ(wrong.status, 400);
  }
  // Each code is accepted once, so the steps used below go forward: -30 s, now, +30 s.
  ASSERT_EQ(service_.post("/account/2fa/setup", {{"oneTimePassword", currentCode(key, -30)}}, {token, ""}).status, 200);
  EXPECT_EQ(service_.get("/account/info", {token, ""}).body["twoFactorEnabled"], true);

  // A null code counts as no code at all. It gets its own title, so a client can tell "ask for the
  // code" from "the code was wrong", which is checked next.
  auto missing = service_.post("/account/login",
                               {{"email", email}, {"password", TestService::kPassword}, {"oneTimePassword", nullptr}});
  EXPECT_EQ(missing.status, 401);
  EXPECT_EQ(missing.body["title"], "User.MissingOneTimePassword");
  // Picks a value that is certain to differ from the current code.
  const std::string badCode = currentCode(key) == "123456" ? "654321" : "123456";
  auto bad = service_.post("/account/login",
                           {{"email", email}, {"password", TestService::kPassword}, {"oneTimePassword", badCode}});
  EXPECT_EQ(bad.status, 401);
  EXPECT_NE(bad.body["title"], "User.MissingOneTimePassword");
  auto good =
      service_.post("/account/login",
                    {{"email", email}, {"password", TestService::kPassword}, {"oneTimePassword", currentCode(key)}});
  ASSERT_EQ(good.status, 200) << good.text;

  // A refused removal must leave two-factor on; the next request then removes it with the
  // following step's code, because the current one was spent at sign-in.
  EXPECT_EQ(service_.send("DELETE", "/account/2fa", {token, ""}, json{{"oneTimePassword", badCode}}.dump()).status,
            400);
  EXPECT_EQ(service_.send("DELETE", "/account/2fa", {token, ""}, json{{"oneTimePassword", currentCode(key, 30)}}.dump())
                .status,
            200);
  EXPECT_EQ(service_.get("/account/info", {token, ""}).body["twoFactorEnabled"], false);
  // Signs in with the password alone, which works only once the second factor is gone.
  EXPECT_NO_THROW(service_.login(email));

  // Set up again; the recovery sentence also removes it.
  auto again = service_.get("/account/2fa/setup", {token, ""});
  const std::string secondKey = again.body["twoFactorAuthenticationKey"];
  EXPECT_NE(secondKey, key);
  // The current step may already have been spent with the first key, yet it must be accepted here:
  // used steps do not carry over from the removed set-up.
  ASSERT_EQ(service_.post("/account/2fa/setup", {{"oneTimePassword", currentCode(secondKey)}}, {token, ""}).status,
            200);
  // While two-factor is on, set-up answers 409 and hands out no new key.
  EXPECT_EQ(service_.get("/account/2fa/setup", {token, ""}).status, 409);
  EXPECT_EQ(service_.send("DELETE", "/account/2fa", {token, ""}, json{{"recoverySentence", "not the sentence"}}.dump())
                .status,
            400);
  EXPECT_EQ(service_
                .send("DELETE", "/account/2fa", {token, ""},
                      json{{"recoverySentence", again.body["recoverySentence"]}}.dump())
                .status,
            200);
  EXPECT_EQ(service_.get("/account/info", {token, ""}).body["twoFactorEnabled"], false);
}

// Requests a reset, takes the code from the mailed link and checks what the code allows: one
// password change, for the address it was sent to.
TEST_F(Accounts, PasswordResetThroughTheOutbox) {
  const auto email = uniqueEmail("reset");
  service_.registerUser(email);
  const auto unknown = service_.post("/account/forgotten-password", {{"email", uniqueEmail("nobody")}});
  const auto known = service_.post("/account/forgotten-password", {{"email", email}});
  EXPECT_EQ(unknown.status, 200);
  EXPECT_EQ(known.status, 200);
  // Same status and same text for both, so the reply does not tell whether an address has an
  // account.
  EXPECT_EQ(unknown.text, known.text);

  const auto messages = service_.outboxFor(email);
  // Exactly one message also shows that registering sent nothing to this address.
  ASSERT_EQ(messages.size(), 1u);
  const std::string link = messages[0]["link"];
  ASSERT_EQ(link.rfind("tamiro://change-password/", 0), 0u);
  const std::string code = link.substr(std::string("tamiro://change-password/").size());

  const std::string fresh = "Another!Pass42";
  // Neither the wrong address nor the weak password uses up the code: the same code succeeds right
  // after both refusals.
  auto otherEmail =
      service_.post("/account/forgotten-password/" + code, {{"email", uniqueEmail("else")}, {"password", fresh}});
  EXPECT_EQ(otherEmail.status, 400);
  auto weak = service_.post("/account/forgotten-password/" + code, {{"email", email}, {"password", "weak"}});
  EXPECT_EQ(weak.status, 400);
  EXPECT_FALSE(weak.body["errors"].empty());
  ASSERT_EQ(service_.post("/account/forgotten-password/" + code, {{"email", email}, {"password", fresh}}).status, 200);
  EXPECT_NO_THROW(service_.login(email, fresh));
  // The login helper throws when sign-in is refused, so this shows the old password has stopped
  // working.
  EXPECT_THROW(service_.login(email), std::runtime_error);
  // Single use.
  auto reused = service_.post("/account/forgotten-password/" + code, {{"email", email}, {"password", "Third!Pass42x"}});
  EXPECT_EQ(reused.status, 400);
  EXPECT_EQ(reused.body["title"], "User.InvalidResetCode");
}

// Runs the same reset on two accounts with two-factor on. One registered directly, so nothing
// showed that its address belongs to whoever signed up; the other joined through a link mailed to
// that address. Only the first loses its second factor, which would otherwise keep the mailbox's
// holder out of the account.
TEST_F(Accounts, AResetEndsTwoFactorSetUpOnlyWhereTheAddressWasNeverProven) {
  const auto owner = service_.newUser(uniqueEmail("inviter"));
  const Headers admin{owner, service_.createTenant(owner, "Inviting Org")};
  const std::vector<std::pair<std::string, bool>> cases = {
      // whether the address was proven before the reset
      {"registered", false},
      {"invited", true},
  };
  for (const auto& [how, proven] : cases) {
    SCOPED_TRACE(how);
    const auto email = uniqueEmail(how);
    const std::string token = proven ? service_.joinThroughInvite(admin, email) : service_.newUser(email);
    enableTwoFactor(service_, token);
    service_.post("/account/forgotten-password", {{"email", email}});
    // The newest message is the reset; the invited address has an earlier one holding its
    // invitation.
    const std::string link = service_.outboxFor(email).back()["link"];
    const std::string code = link.substr(link.rfind('/') + 1);
    const std::string fresh = "Another!Pass42";
    ASSERT_EQ(service_.post("/account/forgotten-password/" + code, {{"email", email}, {"password", fresh}}).status,
              200);

    const auto signIn = service_.post("/account/login", {{"email", email}, {"password", fresh}});
    // With the second factor kept, the new password alone gives 401 and asks for a code; with it
    // dropped, the password is enough.
    EXPECT_EQ(signIn.status, proven ? 401 : 200) << signIn.text;
    if (proven) {
      EXPECT_EQ(signIn.body["title"], "User.MissingOneTimePassword");
    }
  }
}

// Follows an invitation from sending to membership: the link's code registers only the invited
// address, works once, and places the new account in the inviting organization as a plain member.
TEST_F(Accounts, InvitationRegistersIntoTheOrganizationOnce) {
  const auto owner = service_.newUser(uniqueEmail("owner"));
  const auto tenant = service_.createTenant(owner, "Invite Org");
  const Headers admin{owner, tenant};
  const auto email = uniqueEmail("guest");
  ASSERT_EQ(service_.post("/invites", {{"emails", {email}}}, admin).status, 201);
  EXPECT_EQ(service_.get("/invites", admin).body["data"][0]["receiver"], email);

  const std::string link = service_.outboxFor(email).back()["link"];
  const std::string prefix = "tamiro://register/invite/";
  ASSERT_EQ(link.rfind(prefix, 0), 0u);
  // The code lies between the prefix and the question mark. After it comes "?email=", 7 characters
  // long, followed by the address in Base64.
  const std::string code = link.substr(prefix.size(), link.find('?') - prefix.size());
  EXPECT_EQ(link.substr(link.find("?email=") + 7), crypto::base64Encode(email));

  json body = {{"email", uniqueEmail("intruder")},
               {"password", TestService::kPassword},
               {"firstName", "I"},
               {"lastName", "N"},
               {"acceptedTermsOfService", true}};
  // Another address is refused without using up the invitation, since the invited one registers
  // with the same code next.
  EXPECT_EQ(service_.post("/account/register/invite/" + code, body).status, 400);
  body["email"] = email;
  ASSERT_EQ(service_.post("/account/register/invite/" + code, body).status, 200);
  body["email"] = email;
  // The address now has an account, but the answer is 400 for the code, not the 409 that plain
  // registration gives a duplicate.
  EXPECT_EQ(service_.post("/account/register/invite/" + code, body).status, 400);  // consumed

  const auto guest = service_.login(email);
  auto tenants = service_.get("/tenants?pageIndex=1&pageSize=10", {guest, ""});
  ASSERT_EQ(tenants.body["data"].size(), 1u);
  EXPECT_EQ(tenants.body["data"][0]["id"], tenant);
  auto me = service_.get("/members/me", {guest, tenant});
  EXPECT_EQ(me.body["role"], "member");
  EXPECT_EQ(me.body["isOwner"], false);
  // An accepted invitation leaves the organization's list, so the count returns to zero.
  EXPECT_EQ(service_.get("/invites", admin).body["totalRecords"], 0);
}

// Goes through the whole redirect flow: start, page, submitted form, then a redirect to the
// application with a token that works like one from a password sign-in.
TEST(GoogleStandIn, HandsBackATokenOnceWhenAskedFor) {
  auto options = TestService::defaultOptions();
  options.googleStandin = true;
  TestService service(options);
  auto start = service.get("/account/login/google");
  ASSERT_EQ(start.status, 200);
  const std::string url = start.body["redirectUrl"];
  // The client takes paths, so scheme and host are cut off. The state is then read to the end of
  // the path, which needs it to be the last parameter; 6 is the length of "state=".
  const std::string path = url.substr(url.find("/account/login/google/authorize"));
  const std::string state = path.substr(path.find("state=") + 6);
  auto page = service.get(path);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.text.find("Continue"), std::string::npos);

  const auto email = uniqueEmail("google");
  const std::string form = "state=" + state + "&email=" + email + "&firstName=Gina&lastName=Oogle";
  auto done = service.send("POST", "/account/login/google/authorize", {}, form, "application/x-www-form-urlencoded");
  ASSERT_EQ(done.status, 302) << done.text;
  std::string location;
  for (const auto& [name, value] : done.headers)
    if (name == "Location") location = value;
  ASSERT_EQ(location.rfind("tamiro://login-callback?token=", 0), 0u);
  // The first equals sign is the one after "token", so everything behind it is the token.
  const std::string token = location.substr(location.find('=') + 1);
  auto info = service.get("/account/info", {token, ""});
  EXPECT_EQ(info.body["email"], email);
  EXPECT_EQ(info.body["firstName"], "Gina");

  // The same form again carries a state that has been spent, so it gets 400 instead of a second
  // token.
  auto replay = service.send("POST", "/account/login/google/authorize", {}, form, "application/x-www-form-urlencoded");
  EXPECT_EQ(replay.status, 400);
}

// The form names an account by email alone, with no password, so without the option these routes
// must not exist. Posting a registered address has to end in 404 with no redirect that could carry
// a token.
TEST(GoogleStandIn, IsAbsentUnlessAskedFor) {
  TestService service;
  const auto victim = uniqueEmail("victim");
  service.registerUser(victim);
  EXPECT_EQ(service.get("/account/login/google").status, 404);
  EXPECT_EQ(service.get("/account/login/google/authorize?state=x").status, 404);
  const std::string form = "state=x&email=" + victim + "&firstName=V&lastName=W";
  auto taken = service.send("POST", "/account/login/google/authorize", {}, form, "application/x-www-form-urlencoded");
  EXPECT_EQ(taken.status, 404);
  EXPECT_FALSE(taken.headers.contains("Location"));
}

TEST(Storage, AccountsAndRecordsSurviveARestart) {
  // mkdtemp replaces the X characters in place, so this must be a writable array and not a pointer
  // to a literal.
  char pattern[] = "/tmp/tamiro-service-restart-XXXXXX";
  const std::string folder = ::mkdtemp(pattern);
  const auto email = uniqueEmail("persist");
  std::string token, tenant;
  {
    // The inner scope destroys the first service before the second opens the same folder, so the
    // data must come from disk.
    TestService first(TestService::defaultOptions(), folder);
    token = first.newUser(email);
    tenant = first.createTenant(token, "Lasting Org");
    first.createProject({token, tenant}, "Kept");
  }
  {
    TestService second(TestService::defaultOptions(), folder);
    // The token issued before the restart still works, so sessions are stored and not just held in
    // memory.
    EXPECT_EQ(second.get("/account/info", {token, ""}).status, 200);
    EXPECT_NO_THROW(second.login(email));
    auto projects = second.get("/projects", {token, tenant});
    ASSERT_EQ(projects.body["data"].size(), 1u);
    EXPECT_EQ(projects.body["data"][0]["title"], "Kept");
  }
  std::filesystem::remove_all(folder);
}

// Shows that guarded requests need a token issued by the service itself, that each token serves
// one request across all routes, and that leaving the token out is refused as well.
TEST(Captcha, LocalModeAcceptsOnlyFreshServiceTokensOnce) {
  auto options = TestService::defaultOptions();
  options.captcha = CaptchaMode::Local;
  TestService service(options);
  const auto script = service.get("/captcha/api.js");
  EXPECT_EQ(script.status, 200);
  EXPECT_NE(script.text.find("turnstile"), std::string::npos);

  const auto email = uniqueEmail("human");
  // Everything but the captcha token is valid, so the refusal can only come from the token. The
  // same body passes later with just that field replaced.
  json body = {{"email", email},  {"password", TestService::kPassword}, {"firstName", "H"},
               {"lastName", "U"}, {"acceptedTermsOfService", true},     {"cfTurnstileToken", "made-up"}};
  auto refused = service.post("/account/register", body);
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.body["title"], "Captcha.Invalid");

  const std::string token = service.post("/captcha/token", json::object()).body["token"];
  body["cfTurnstileToken"] = token;
  ASSERT_EQ(service.post("/account/register", body).status, 200);
  // The same token does not open a second guarded request.
  auto reused = service.post("/account/login",
                             {{"email", email}, {"password", TestService::kPassword}, {"cfTurnstileToken", token}});
  EXPECT_EQ(reused.status, 400);
  const std::string second = service.post("/captcha/token", json::object()).body["token"];
  auto login = service.post("/account/login",
                            {{"email", email}, {"password", TestService::kPassword}, {"cfTurnstileToken", second}});
  ASSERT_EQ(login.status, 200);
  const std::string access = login.body["accessToken"];
  // A valid access token does not replace the captcha token: creating an organization without one
  // gets 400, as does asking for a password reset.
  EXPECT_EQ(service.post("/tenants", {{"name", "No captcha"}}, {access, ""}).status, 400);
  EXPECT_EQ(service.post("/account/forgotten-password", {{"email", email}}).status, 400);
}

}  // namespace
}  // namespace tamiro::testing
