/*
 * Sends sign-ins to a running test service until it answers 429, and checks when that lock begins,
 * how it grows and whom it covers. A wrong attempt shows as 401, a refused one as 429. The correct
 * password is also sent during a lock, because a 429 to it must come from the lock and not from
 * the credentials. The services start from quickLocks, whose short first wait lets a test sleep
 * through it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "crypto.h"
#include "http_support.h"
#include "support/test_service.h"
#include "totp.h"

namespace tamiro::testing {
namespace {

constexpr int kLockMs = 1000;

Options quickLocks() {
  auto options = TestService::defaultOptions();
  options.attemptLockMs = kLockMs;
  return options;
}

json credentials(const std::string& email, const std::string& password) {
  return {{"email", email}, {"password", password}};
}

TEST(SignInAttempts, LockAfterTheAllowanceForAGrowingTimeAndOpenAgain) {
  constexpr int kAllowance = 5;
  for (const bool twoFactor : {false, true}) {
    SCOPED_TRACE(twoFactor ? "wrong one-time codes" : "wrong passwords");
    TestService service(quickLocks());
    const auto email = uniqueEmail("locked");
    const auto token = service.newUser(email);
    const std::string key = twoFactor ? enableTwoFactor(service, token).key : "";
    const auto fail = [&] {
      // One factor is wrong at a time: the two-factor run sends the right password, so its 401
      // comes from the code.
      auto body = credentials(email, twoFactor ? TestService::kPassword : "Wrong!Password1");
      if (twoFactor) body["oneTimePassword"] = wrongCode(key);
      return service.post("/account/login", body);
    };
    const auto succeed = [&] {
      auto body = credentials(email, TestService::kPassword);
      // The next step's code passes as one step of drift; enableTwoFactor has already sent the
      // code of the step before now.
      if (twoFactor) body["oneTimePassword"] = codeFor(key, 30);
      return service.post("/account/login", body);
    };

    // Starting at 0 makes round 1 fail too when Retry-After is absent, which retryAfter reports as
    // 0.
    int previousWait = 0;
    for (int round = 1; round <= 2; ++round) {
      for (int i = 0; i < kAllowance; ++i) EXPECT_EQ(fail().status, 401) << "attempt " << i;
      const Reply locked = succeed();  // right, but during the wait
      ASSERT_EQ(locked.status, 429) << locked.text;
      EXPECT_EQ(locked.body["title"], "Auth.TooManyAttempts");
      EXPECT_TRUE(locked.body["detail"].is_string());
      const int wait = retryAfter(locked);
      EXPECT_GT(wait, previousWait) << "round " << round;
      previousWait = wait;
      // The wait doubles: 1000 << 0 is 1000 ms after round 1 and 1000 << 1 is 2000 ms after round
      // 2, with 50 ms to spare.
      std::this_thread::sleep_for(std::chrono::milliseconds(kLockMs << (round - 1)) + std::chrono::milliseconds(50));
    }
    EXPECT_EQ(succeed().status, 200);
    EXPECT_EQ(fail().status, 401);  // the success cleared the count
  }
}

TEST(SignInAttempts, UnknownAddressesCountLikeKnownOnesAndTheSourceAddressIsLimitedToo) {
  TestService service(quickLocks());
  const auto nobody = uniqueEmail("nobody");
  for (int i = 0; i < 5; ++i) {
    auto reply = service.post("/account/login", credentials(nobody, "Wrong!Password1"));
    EXPECT_EQ(reply.status, 401);
    EXPECT_EQ(reply.body["title"], "User.InvalidCredentials");
  }
  EXPECT_EQ(service.post("/account/login", credentials(nobody, "Wrong!Password1")).status, 429);

  // Spread over many accounts, failures from one address lock that address.
  const auto victim = uniqueEmail("spread");
  service.registerUser(victim);
  int refused = 0;
  // Each try names a new address, so no account nears its own limit; stopping at the first 429
  // keeps refused at 0 or 1.
  for (int i = 0; i < 20 && refused == 0; ++i) {
    refused += service.post("/account/login", credentials(uniqueEmail("spray"), "Wrong!Password1")).status == 429;
  }
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(service.post("/account/login", credentials(victim, TestService::kPassword)).status, 429);
}

TEST(SignInAttempts, AttemptsMadeAtOnceCannotOutrunTheAllowance) {
  auto options = quickLocks();
  options.passwordCost = PasswordCost::Interactive;  // a real hash's time, so the attempts overlap
  TestService service(options);
  const auto email = uniqueEmail("raced");
  service.registerUser(email);
  std::atomic<int> wrong = 0;
  std::atomic<int> refused = 0;
  std::vector<std::thread> senders;
  senders.reserve(40);
  for (int i = 0; i < 40; ++i) {
    senders.emplace_back([&] {
      const int status = service.post("/account/login", credentials(email, "Wrong!Password1")).status;
      if (status == 401) ++wrong;
      if (status == 429) ++refused;
    });
  }
  for (auto& sender : senders) sender.join();
  // A service that counted an attempt only after hashing would let overlapping ones through
  // together and exceed five here.
  EXPECT_LE(wrong.load(), 5);
  // The sum falls short if a request got any status but 401 or 429.
  EXPECT_EQ(wrong.load() + refused.load(), 40);
  EXPECT_EQ(service.post("/account/login", credentials(email, TestService::kPassword)).status, 429);
}

}  // namespace
}  // namespace tamiro::testing
