/*
 * Checks when sessions, reset codes and one-time codes stop working. The first test opens a second
 * session and requests a reset code, makes one account change, then expects both to be refused,
 * with the acting session kept or ended as the event says. The second follows one-time codes
 * through consecutive time steps. Both choose codes by an offset from the present, because a step
 * already used is refused.
 */
#include <gtest/gtest.h>

#include <functional>

#include "crypto.h"
#include "http_support.h"
#include "support/test_service.h"
#include "totp.h"

namespace tamiro::testing {
namespace {

// Asks for a password reset and returns the code of its link.
std::string resetCode(TestService& service, const std::string& email) {
  EXPECT_EQ(service.post("/account/forgotten-password", {{"email", email}}).status, 200);
  // The last mail is taken as the newest, so an earlier reset mail to the same address does not
  // get in the way.
  const std::string link = service.outboxFor(email).back()["link"];
  return link.substr(std::string("tamiro://change-password/").size());
}

// Returns the key from which codeFor makes one-time codes. Two-factor sign-in is on only after a
// code is posted back to the same path.
std::string setUpTwoFactor(TestService& service, const std::string& token) {
  return service.get("/account/2fa/setup", {token, ""}).body["twoFactorAuthenticationKey"];
}

TEST(Sessions, EndEverywhereElseOnEachAccountChange) {
  struct Event {
    std::string name;
    bool twoFactorBefore;  // whether two-factor sign-in is on before the change
    bool actingSessionStays;
    // Makes the change through the session `acting`; returns the answer's status.
    std::function<int(TestService&, const std::string& email, const std::string& acting, const std::string& key)> make;
  };
  const std::vector<Event> events = {
      {"password reset", false, false,
       [](TestService& s, const std::string& email, const std::string&, const std::string&) {
         // Requests a code of its own, so the one the test holds as outstanding is never used
         // before the check that it is refused.
         return s
             .post("/account/forgotten-password/" + resetCode(s, email),
                   {{"email", email}, {"password", "Another!Pass42"}})
             .status;
       }},
      {"two-factor sign-in turned on", false, true,
       [](TestService& s, const std::string&, const std::string& acting, const std::string&) {
         const auto key = setUpTwoFactor(s, acting);
         return s.post("/account/2fa/setup", {{"oneTimePassword", codeFor(key)}}, {acting, ""}).status;
       }},
      {"two-factor sign-in turned off", true, true,
       [](TestService& s, const std::string&, const std::string& acting, const std::string& key) {
         // The codes at offsets -30 and 0 were used for turning it on and signing in, so this
         // takes the next step.
         return s.send("DELETE", "/account/2fa", {acting, ""}, json{{"oneTimePassword", codeFor(key, 30)}}.dump())
             .status;
       }},
  };
  for (const auto& event : events) {
    SCOPED_TRACE(event.name);
    TestService service;
    const auto email = uniqueEmail("sessions");
    const auto acting = service.newUser(email);
    std::string key;
    std::string other;
    if (event.twoFactorBefore) {
      key = setUpTwoFactor(service, acting);
      ASSERT_EQ(service.post("/account/2fa/setup", {{"oneTimePassword", codeFor(key, -30)}}, {acting, ""}).status, 200);
      // A failed sign-in gives an empty token here, which the check of /account/info below then
      // catches.
      other = service
                  .post("/account/login",
                        {{"email", email}, {"password", TestService::kPassword}, {"oneTimePassword", codeFor(key)}})
                  .body.value("accessToken", "");
    } else {
      other = service.login(email);
    }
    // Shows that the other session works before the change, so a 401 afterwards comes from the
    // change.
    ASSERT_EQ(service.get("/account/info", {other, ""}).status, 200);
    // Must be requested before the change, which is what has to make it invalid.
    const auto outstanding = resetCode(service, email);

    ASSERT_EQ(event.make(service, email, acting, key), 200);
    EXPECT_EQ(service.get("/account/info", {other, ""}).status, 401);
    EXPECT_EQ(service.get("/account/info", {acting, ""}).status, event.actingSessionStays ? 200 : 401);
    auto reset =
        service.post("/account/forgotten-password/" + outstanding, {{"email", email}, {"password", "Third!Pass4242"}});
    EXPECT_EQ(reset.status, 400);
    EXPECT_EQ(reset.body["title"], "User.InvalidResetCode");
  }
}

TEST(Sessions, AOneTimeCodeIsAcceptedOncePerTimeStep) {
  TestService service;
  const auto email = uniqueEmail("once");
  const auto token = service.newUser(email);
  const auto key = setUpTwoFactor(service, token);
  // Turning it on uses the step before the present one, which leaves the current code free for the
  // sign-in below. In steps, n-1 is used here, n works once, and n+1 works after it.
  const std::string enabling = codeFor(key, -30);
  ASSERT_EQ(service.post("/account/2fa/setup", {{"oneTimePassword", enabling}}, {token, ""}).status, 200);

  const auto signIn = [&](const std::string& code) {
    return service.post("/account/login",
                        {{"email", email}, {"password", TestService::kPassword}, {"oneTimePassword", code}});
  };
  EXPECT_EQ(signIn(enabling).status, 401);  // used to turn it on
  // Kept in a variable so that both sign-ins send the same code even if the time step changes
  // between them.
  const std::string current = codeFor(key);
  EXPECT_EQ(signIn(current).status, 200);
  auto again = signIn(current);
  EXPECT_EQ(again.status, 401);
  EXPECT_EQ(again.body["title"], "User.InvalidOneTimePassword");
  EXPECT_EQ(signIn(codeFor(key, 30)).status, 200);  // a later step still works
}

}  // namespace
}  // namespace tamiro::testing
