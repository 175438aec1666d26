#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_service.h"

namespace tamiro::testing {
namespace {

// Short enough for a test to wait out, yet the steps that expect a lock must all finish within it.
constexpr int kCodeLockMs = 1000;

Options withGoogle() {
  auto options = TestService::defaultOptions();
  options.googleStandin = true;
  options.attemptLockMs = kCodeLockMs;
  return options;
}

// Encodes spaces and nothing else, so a value containing "&", "+" or "%" would arrive changed.
std::string formValue(const std::string& text) {
  std::string encoded;
  for (char c : text) encoded += c == ' ' ? std::string("%20") : std::string(1, c);
  return encoded;
}

// Sends no session or tenant: the form's own fields have to identify the sign-in.
Reply postForm(TestService& service, const std::string& path, const std::string& form) {
  return service.send("POST", path, {}, form, "application/x-www-form-urlencoded");
}

// Starts a Google sign-in and continues on the stand-in's page as `email`.
Reply signInThroughGoogle(TestService& service, const std::string& email) {
  const std::string url = service.get("/account/login/google").body["redirectUrl"];
  // Takes everything from after "state=" to the end of the URL, which works as long as state is
  // the last parameter. It goes back still encoded as it came.
  const std::string state = url.substr(url.find("state=") + 6);
  return postForm(service, "/account/login/google/authorize",
                  "state=" + state + "&email=" + email + "&firstName=Gina&lastName=Oogle");
}

// Compares names exactly, including case, and returns the first match. A missing header and an
// empty one look the same to the caller.
std::string header(const Reply& reply, const std::string& name) {
  for (const auto& [field, value] : reply.headers)
    if (field == name) return value;
  return "";
}

// The token of the callback link the answer redirects to, or empty.
std::string callbackToken(const Reply& reply) {
  // The prefix has to stand at the very start. Any other redirect, or none, gives an empty string,
  // which the tests read as not signed in.
  const std::string prefix = "tamiro://login-callback?token=";
  const std::string location = header(reply, "Location");
  return location.rfind(prefix, 0) == 0 ? location.substr(prefix.size()) : "";
}

// Finds the field only if value follows name directly, both in double quotes. The text is returned
// as it stands in the page, without decoding entities.
std::string hiddenField(const std::string& html, const std::string& name) {
  const std::string marker = "name=\"" + name + "\" value=\"";
  const size_t at = html.find(marker);
  if (at == std::string::npos) return "";
  const size_t from = at + marker.size();
  return html.substr(from, html.find('"', from) - from);
}

// `field` chooses between oneTimePassword and recoverySentence. Only the value is encoded; the
// ticket is sent as read from the page.
Reply answerCodePage(TestService& service, const std::string& ticket, const std::string& field,
                     const std::string& value) {
  return postForm(service, "/account/login/google/verify", "ticket=" + ticket + "&" + field + "=" + formValue(value));
}

// An account whose owner proved the address: it joined through an invitation mailed to it.
std::string provenAccount(TestService& service, const std::string& email) {
  const auto owner = service.newUser(uniqueEmail("inviter"));
  return service.joinThroughInvite({owner, service.createTenant(owner, "Inviting Org")}, email);
}

TEST(GoogleSignIn, EndsWhatWasSetUpBeforeTheAddressWasProven) {
  // `proven` says whether the password and session made beforehand must still work after the
  // Google sign-in.
  struct Case {
    std::string name;
    // Makes the account as the case says and returns a session of it.
    std::function<std::string(TestService&, const std::string&)> makeAccount;
    bool proven;
  };
  const std::string resetPassword = "Reset!Password77";
  const std::vector<Case> cases = {
      {"registered, never proven", [](TestService& s, const std::string& email) { return s.newUser(email); }, false},
      {"registered with two-factor on, never proven",
       [](TestService& s, const std::string& email) {
         std::string token = s.newUser(email);
         enableTwoFactor(s, token);
         return token;
       },
       false},
      {"joined through an invitation", provenAccount, true},
      {"password set through a reset link",
       [&](TestService& s, const std::string& email) {
         s.registerUser(email);
         s.post("/account/forgotten-password", {{"email", email}});
         const std::string link = s.outboxFor(email).back()["link"];
         const std::string code = link.substr(link.rfind('/') + 1);
         // Throws because a fatal gtest assertion can't be used in a function that returns a
         // value.
         if (s.post("/account/forgotten-password/" + code, {{"email", email}, {"password", resetPassword}}).status !=
             200)
           throw std::runtime_error("reset failed");
         return s.login(email, resetPassword);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh service, so no account or attempt carries over.
    TestService service(withGoogle());
    const auto email = uniqueEmail("prey");
    const std::string earlierSession = c.makeAccount(service, email);
    // The password is chosen by the word "reset" in the case's name, so renaming a case can make
    // the login below use the wrong one.
    const std::string password = c.name.find("reset") != std::string::npos ? resetPassword : TestService::kPassword;

    // A redirect is expected in every case, also where two-factor was turned on before the address
    // was proven: that setting must not hold up the address's owner.
    const auto google = signInThroughGoogle(service, email);
    ASSERT_EQ(google.status, 302) << google.text;
    const std::string token = callbackToken(google);
    auto info = service.get("/account/info", {token, ""});
    ASSERT_EQ(info.status, 200);
    EXPECT_EQ(info.body["email"], email);
    EXPECT_EQ(info.body["twoFactorEnabled"], false);

    const auto byPassword = service.post("/account/login", {{"email", email}, {"password", password}});
    // For an unproven address, whoever registered it first loses both the password and the open
    // session; for a proven one both belong to the owner and stay.
    EXPECT_EQ(byPassword.status, c.proven ? 200 : 401) << byPassword.text;
    EXPECT_EQ(service.get("/account/info", {earlierSession, ""}).status, c.proven ? 200 : 401);
  }
}

TEST(GoogleSignIn, AsksATwoFactorAccountForItsCodeOnceBeforeTheToken) {
  TestService service(withGoogle());
  const auto email = uniqueEmail("guarded");
  // The account has to be proven, or the Google sign-in would drop its two-factor setting and no
  // code would be asked for.
  const auto factor = enableTwoFactor(service, provenAccount(service, email));

  auto page = signInThroughGoogle(service, email);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(header(page, "Location"), "");
  EXPECT_EQ(page.text.find("login-callback"), std::string::npos);
  EXPECT_EQ(header(page, "Cache-Control"), "no-store");
  const std::string ticket = hiddenField(page.text, "ticket");
  ASSERT_FALSE(ticket.empty()) << page.text;

  struct Step {
    std::string name, field, value;
    int status;
    bool signedIn;
  };
  const std::string code = codeFor(factor.key);
  // The steps share one ticket and depend on their order. Wrong answers leave it usable, the right
  // code spends it, and the same code on the spent ticket then gets 400 instead of 401.
  const std::vector<Step> steps = {
      {"no code", "oneTimePassword", "", 400, false},
      {"wrong code", "oneTimePassword", wrongCode(factor.key), 401, false},
      {"wrong recovery sentence", "recoverySentence", "not the sentence", 401, false},
      {"right code", "oneTimePassword", code, 302, true},
      {"the same page again", "oneTimePassword", code, 400, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const auto answer = answerCodePage(service, ticket, step.field, step.value);
    EXPECT_EQ(answer.status, step.status) << answer.text;
    const std::string token = callbackToken(answer);
    EXPECT_EQ(!token.empty(), step.signedIn);
    if (step.signedIn) {
      EXPECT_EQ(service.get("/account/info", {token, ""}).body["email"], email);
    } else {
      EXPECT_EQ(answer.text.find("login-callback"), std::string::npos);
    }
  }

  // A code already used does not open a second sign-in.
  const std::string again = hiddenField(signInThroughGoogle(service, email).text, "ticket");
  // The ticket is new, so the 401 is due to the used code. It leaves the ticket good for the
  // recovery sentence that follows.
  auto replayed = answerCodePage(service, again, "oneTimePassword", code);
  EXPECT_EQ(replayed.status, 401);
  EXPECT_EQ(callbackToken(replayed), "");

  // The recovery sentence, for a lost authenticator, signs in and turns two-factor sign-in off.
  auto recovered = answerCodePage(service, again, "recoverySentence", "  " + factor.recoverySentence + " ");
  // The sentence was sent with two spaces before it and one after, and must match all the same.
  ASSERT_EQ(recovered.status, 302) << recovered.text;
  const std::string token = callbackToken(recovered);
  EXPECT_EQ(service.get("/account/info", {token, ""}).body["twoFactorEnabled"], false);
  auto plain = signInThroughGoogle(service, email);
  EXPECT_EQ(plain.status, 302);
  EXPECT_NE(callbackToken(plain), "");
}

TEST(GoogleSignIn, WrongCodesCountAgainstTheSignInAttempts) {
  // Has to equal the service's own allowance, which withGoogle does not set.
  constexpr int kAllowance = 5;
  TestService service(withGoogle());
  const auto email = uniqueEmail("counted");
  const auto factor = enableTwoFactor(service, provenAccount(service, email));
  const std::string ticket = hiddenField(signInThroughGoogle(service, email).text, "ticket");
  ASSERT_FALSE(ticket.empty());
  for (int i = 0; i < kAllowance; ++i) {
    EXPECT_EQ(answerCodePage(service, ticket, "oneTimePassword", wrongCode(factor.key)).status, 401) << i;
  }
  // The right code is refused as well: once locked, the answer no longer depends on the code.
  auto locked = answerCodePage(service, ticket, "oneTimePassword", codeFor(factor.key));
  EXPECT_EQ(locked.status, 429);
  EXPECT_GE(retryAfter(locked), 1);
  EXPECT_EQ(callbackToken(locked), "");
  // The lock belongs to the account and not to the page, so the right password and code are turned
  // away here too.
  auto byPassword =
      service.post("/account/login",
                   {{"email", email}, {"password", TestService::kPassword}, {"oneTimePassword", codeFor(factor.key)}});
  EXPECT_EQ(byPassword.status, 429);
  EXPECT_EQ(byPassword.body["title"], "Auth.TooManyAttempts");

  // Wrong passwords lock the page alike.
  std::this_thread::sleep_for(std::chrono::milliseconds(kCodeLockMs + 200));
  // The ticket outlives both the wrong codes and the lock.
  EXPECT_EQ(answerCodePage(service, ticket, "oneTimePassword", codeFor(factor.key, 30)).status, 302);
  for (int i = 0; i < kAllowance; ++i) {
    service.post("/account/login", {{"email", email}, {"password", "Wrong!Password1"}});
  }
  const std::string next = hiddenField(signInThroughGoogle(service, email).text, "ticket");
  // A wrong code is enough to show the lock: it would get 401 if the attempts were still open.
  EXPECT_EQ(answerCodePage(service, next, "oneTimePassword", wrongCode(factor.key)).status, 429);
}

}  // namespace
}  // namespace tamiro::testing
