/*
 * Checks the limits on what callers can make the service do before they sign in: registrations per
 * source address, reset mails per source and per mailbox, and hashing slots. The tests of address
 * limits send through postFrom, which picks a loopback source address, and judge refusals with
 * expectRefused. Others hold a database lock or hashing slots inside the test process, so that
 * waiting becomes visible from outside. The rest call HashingSlots, RateLimiter, clientNetwork and
 * parseOptions directly, without a service.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "client_network.h"
#include "crypto.h"
#include "database.h"
#include "options.h"
#include "rate_limiter.h"
#include "support/raw_connection.h"
#include "support/test_service.h"

namespace tamiro::testing {
namespace {

using namespace std::chrono_literals;
using crypto::HashingSlots;
using crypto::HashPurpose;

// A POST from a chosen loopback address, on a connection of its own.
Reply postFrom(const TestService& service, const std::string& from, const std::string& path, const json& body) {
  const std::string text = body.dump();
  RawConnection connection(service.port(), from);
  // "Connection: close" makes the service close after its answer, which ends receive at once
  // instead of after its full 30 seconds.
  connection.send("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                  "Content-Length: " + std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" + text);
  const std::string answer = connection.receive(30);
  const size_t headEnd = answer.find("\r\n\r\n");
  if (answer.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) throw std::runtime_error("no answer");
  httplib::Headers headers;
  // Starts behind the status line and handles one header line a turn. The last line ends at
  // headEnd itself, so the next start is headEnd + 2 and the loop stops.
  for (size_t at = answer.find("\r\n") + 2; at < headEnd;) {
    const size_t end = answer.find("\r\n", at);
    const std::string line = answer.substr(at, end - at);
    const size_t colon = line.find(':');
    // For "Retry-After: 600" the colon is at 11 and the value starts at 13. A header with nothing
    // but spaces after the colon gets an empty value.
    const size_t value = line.find_first_not_of(' ', colon + 1);
    if (colon != std::string::npos)
      headers.emplace(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
    at = end + 2;
  }
  const std::string content = answer.substr(headEnd + 4);
  // The status is the three digits after the 9 characters of "HTTP/1.1 ". A body that is not JSON
  // becomes a discarded value and does not throw.
  return Reply{std::stoi(answer.substr(9, 3)), json::parse(content, nullptr, false), content, headers};
}

json registration(const std::string& email) {
  return {{"email", email},
          {"password", TestService::kPassword},
          {"firstName", "Test"},
          {"lastName", "Person"},
          {"acceptedTermsOfService", true}};
}

json resetFor(const std::string& email) { return {{"email", email}}; }

// The longest wait is the length of the limit's window, since a slot is free again by then at the
// latest. The lower bound of 1 also catches an absent Retry-After, which reads as 0.
void expectRefused(const Reply& reply, int longestWaitSeconds) {
  EXPECT_EQ(reply.status, 429) << reply.text;
  EXPECT_EQ(reply.body.value("title", ""), "Auth.TooManyRequests");
  EXPECT_GE(retryAfter(reply), 1);
  EXPECT_LE(retryAfter(reply), longestWaitSeconds);
}

TEST(UnauthenticatedCost, RegistrationsAreCappedPerAddressWhileOtherAddressesRegister) {
  auto options = TestService::defaultOptions();
  options.registrationsPerAddress = 3;
  TestService service(options);

  // Refused before any work, a broken form does not count.
  for (int i = 0; i < 4; ++i) {
    // Four of these are more than the allowance of three, so if they counted, the registration
    // that follows would get 429.
    EXPECT_EQ(postFrom(service, "127.0.0.2", "/account/register", {{"email", "not-an-address"}}).status, 400);
  }
  const auto taken = uniqueEmail("taken");
  EXPECT_EQ(postFrom(service, "127.0.0.2", "/account/register", registration(taken)).status, 200);
  EXPECT_EQ(postFrom(service, "127.0.0.2", "/account/register", registration(uniqueEmail("second"))).status, 200);
  EXPECT_EQ(postFrom(service, "127.0.0.2", "/account/register", registration(taken)).status, 409);  // counts too

  const auto refusedEmail = uniqueEmail("refused");
  // Two new accounts and one conflict make three, so this is the first request over the allowance.
  // Its address is a new one, which rules out a conflict as the reason.
  expectRefused(postFrom(service, "127.0.0.2", "/account/register", registration(refusedEmail)), 600);
  EXPECT_EQ(postFrom(service, "127.0.0.2", "/account/login", {{"email", refusedEmail}, {"password", "x"}}).status,
            401);  // nothing was made

  // The same address of the user now registers from elsewhere. A 200 and not a 409 shows again
  // that the refused request stored nothing.
  EXPECT_EQ(postFrom(service, "127.0.0.3", "/account/register", registration(refusedEmail)).status, 200);
  // Signing in from the refused address goes on.
  EXPECT_EQ(
      postFrom(service, "127.0.0.2", "/account/login", {{"email", taken}, {"password", TestService::kPassword}}).status,
      200);
}

TEST(UnauthenticatedCost, ResetRequestsAreCappedPerAddressWhileOtherAddressesGetTheirMail) {
  auto options = TestService::defaultOptions();
  options.resetMailsPerAddress = 3;
  TestService service(options);
  const auto known = uniqueEmail("known");
  service.registerUser(known);

  // Known and unknown addresses count alike.
  EXPECT_EQ(postFrom(service, "127.0.0.2", "/account/forgotten-password", resetFor(known)).status, 200);
  EXPECT_EQ(postFrom(service, "127.0.0.2", "/account/forgotten-password", resetFor(uniqueEmail("nobody"))).status, 200);
  EXPECT_EQ(postFrom(service, "127.0.0.2", "/account/forgotten-password", resetFor(uniqueEmail("nobody"))).status, 200);
  expectRefused(postFrom(service, "127.0.0.2", "/account/forgotten-password", resetFor(known)), 3600);
  // Two requests named this mailbox, but the refused one sent no mail.
  EXPECT_EQ(service.outboxFor(known).size(), 1u);

  EXPECT_EQ(postFrom(service, "127.0.0.3", "/account/forgotten-password", resetFor(known)).status, 200);
  EXPECT_EQ(service.outboxFor(known).size(), 2u);
}

TEST(UnauthenticatedCost, OneMailboxGetsFewResetMailsFromAnyNumberOfAddresses) {
  auto options = TestService::defaultOptions();
  options.resetMailsPerRecipient = 2;
  // Each of the first two sources sends one request per mailbox, two in all, so this limit is
  // reached but never exceeded. Refusals inside the loop therefore come from the recipient limit.
  options.resetMailsPerAddress = 2;
  TestService service(options);
  const auto known = uniqueEmail("flooded");
  service.registerUser(known);
  const auto unknown = uniqueEmail("nobody");

  for (const auto& email : {known, unknown}) {
    SCOPED_TRACE(email);
    EXPECT_EQ(postFrom(service, "127.0.0.2", "/account/forgotten-password", resetFor(email)).status, 200);
    EXPECT_EQ(postFrom(service, "127.0.0.3", "/account/forgotten-password", resetFor(email)).status, 200);
    // Whether the address has an account or not, in any letter case.
    std::string shouted = email;
    for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The third request for this mailbox, from a source that has had none accepted. If the count
    // kept letter case apart, the upper-case form would start at zero and pass.
    expectRefused(postFrom(service, "127.0.0.4", "/account/forgotten-password", resetFor(shouted)), 3600);
  }
  EXPECT_EQ(service.outboxFor(known).size(), 2u);
  EXPECT_TRUE(service.outboxFor(unknown).empty());
  // The refusals did not use up the allowance of the address that sent them.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(postFrom(service, "127.0.0.4", "/account/forgotten-password", resetFor(uniqueEmail("other"))).status,
              200);
  }
  expectRefused(postFrom(service, "127.0.0.4", "/account/forgotten-password", resetFor(uniqueEmail("other"))), 3600);
}

TEST(UnauthenticatedCost, AResetAnswerWaitsForNeitherTheLookUpNorTheMail) {
  TestService service;
  const auto known = uniqueEmail("known");
  service.registerUser(known);
  const auto unknown = uniqueEmail("nobody");

  // While another writer holds the database, a reset that stored its code
  // before answering would wait for it, and only for a known address.
  auto writer = std::make_unique<db::Connection>(service.dataDir() + "/tamiro.sqlite3");
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write. It is
  // held until both answers have arrived.
  writer->exec("BEGIN IMMEDIATE");
  const Reply knownReply = service.post("/account/forgotten-password", resetFor(known));
  const Reply unknownReply = service.post("/account/forgotten-password", resetFor(unknown));
  writer->exec("COMMIT");
  writer.reset();
  EXPECT_EQ(knownReply.status, 200);
  EXPECT_EQ(unknownReply.status, 200);
  // Equal text keeps the answer from telling whether the address has an account.
  EXPECT_EQ(knownReply.text, unknownReply.text);
  // The outbox lists a mail once it has been composed.
  const auto mails = service.outboxFor(known);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]["link"].get<std::string>().rfind("tamiro://change-password/", 0), 0u);
  EXPECT_TRUE(service.outboxFor(unknown).empty());
}

// A lease holds its slot until it is destroyed, so the vectors keep slots taken and reset or
// pop_back frees one. With 3 slots, other hashing gets 2 and a sign-in the third.
TEST(UnauthenticatedCost, OtherHashingLeavesOneSlotForSignIns) {
  for (const int count : {2, 3}) {
    SCOPED_TRACE(count);
    HashingSlots slots(count);
    std::vector<HashingSlots::Lease> held;
    while (auto lease = slots.tryAcquire(HashPurpose::Other)) held.push_back(std::move(*lease));
    EXPECT_EQ(static_cast<int>(held.size()), count - 1);

    auto signIn = slots.tryAcquire(HashPurpose::SignIn);
    ASSERT_TRUE(signIn.has_value());
    EXPECT_FALSE(slots.tryAcquire(HashPurpose::SignIn).has_value());  // all in use now
    signIn.reset();
    held.pop_back();
    // Sign-ins may fill every slot.
    std::vector<HashingSlots::Lease> signIns;
    while (auto lease = slots.tryAcquire(HashPurpose::SignIn)) signIns.push_back(std::move(*lease));
    // Both kinds of lease are added up. For 3 slots one older lease remains and sign-ins take 2;
    // for 2 slots none remains and they take both.
    EXPECT_EQ(static_cast<int>(signIns.size() + held.size()), count);
    EXPECT_FALSE(slots.tryAcquire(HashPurpose::Other).has_value());
  }
}

TEST(UnauthenticatedCost, ASignInGetsItsSlotWhileRegistrationsWaitForTheirs) {
  TestService service;
  const auto email = uniqueEmail("signs-in");
  service.registerUser(email);
  // The service runs in this process and hashes through these same slots, so leases taken here
  // hold up its requests.
  auto& slots = crypto::hashingSlots();

  // Every slot other hashing may use is taken, as by a flood of registrations.
  std::vector<HashingSlots::Lease> held;
  while (auto lease = slots.tryAcquire(HashPurpose::Other)) held.push_back(std::move(*lease));
  // One slot for other hashing means two in all. The check stands before the thread is started,
  // because leaving the test with an unjoined thread would end the process.
  ASSERT_EQ(held.size(), 1u);
  std::atomic<int> registered = 0;
  std::thread registering([&] {
    try {
      registered = service.post("/account/register", registration(uniqueEmail("waits"))).status;
    } catch (const std::exception&) {
      // An exception that left the thread function would end the process. The value -1 tells "no
      // answer" from 0, which means "not answered yet".
      registered = -1;
    }
  });
  // Polls for up to 10 seconds (1000 times 10 ms) and goes on as soon as the registration is
  // queued, so the sign-in below surely meets a waiting one.
  for (int i = 0; i < 1000 && slots.waiting() == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(slots.waiting(), 1);  // the registration waits for a hashing slot

  // login throws unless it gets a 200. Catching that here lets the test reach the join below.
  EXPECT_NO_THROW(service.login(email));
  EXPECT_EQ(slots.waiting(), 1);
  EXPECT_EQ(registered.load(), 0);

  // Frees the slot before the join, as the registration cannot finish while it is held.
  held.clear();
  registering.join();
  EXPECT_EQ(registered.load(), 200);
}

TEST(UnauthenticatedCost, RateLimiterCountsASlidingWindow) {
  // take returns nothing when it admits a call and the time to wait when it refuses. The moment is
  // passed in, so the test moves through the window without sleeping.
  RateLimiter limiter(2, 10s);
  const auto start = RateLimiter::Clock::now();
  EXPECT_FALSE(limiter.take("a", start));
  EXPECT_FALSE(limiter.take("a", start + 4s));
  EXPECT_FALSE(limiter.take("b", start + 4s));  // keys are apart
  // "a" was admitted at 0 s and 4 s. The older one leaves the window at 10 s, so at 5 s there are
  // 5 s to wait.
  EXPECT_EQ(limiter.take("a", start + 5s), std::optional(std::chrono::milliseconds(5000)));
  // This also shows that the refusal at 5 s was not counted; otherwise 4 s and 5 s would fill the
  // window.
  EXPECT_FALSE(limiter.take("a", start + 10s));  // the first has left the window
  // Admitted at 4 s and 10 s, the older leaves at 14 s, which is 3 s away.
  EXPECT_EQ(limiter.take("a", start + 11s), std::optional(std::chrono::milliseconds(3000)));

  // Takes one admission back, which makes room for exactly one more at the same moment.
  limiter.giveBack("a");
  EXPECT_FALSE(limiter.take("a", start + 11s));
  EXPECT_TRUE(limiter.take("a", start + 11s));
}

// A single IPv6 customer usually has a whole /64 network, so counting full addresses would give
// each of its addresses a new allowance. An IPv4 address in IPv6 form is reduced to plain IPv4, so
// both forms share one count, and text that is no address is its own key.
TEST(UnauthenticatedCost, AddressesOfOneIpv6NetworkCountTogether) {
  EXPECT_EQ(clientNetwork("127.0.0.2"), "127.0.0.2");
  EXPECT_EQ(clientNetwork("::ffff:192.0.2.7"), "192.0.2.7");
  EXPECT_EQ(clientNetwork("2001:db8:1:2:aaaa::1"), "2001:db8:1:2::/64");
  EXPECT_EQ(clientNetwork("2001:db8:1:2:ffff:ffff:ffff:ffff"), "2001:db8:1:2::/64");
  EXPECT_NE(clientNetwork("2001:db8:1:3::1"), clientNetwork("2001:db8:1:2::1"));
  EXPECT_EQ(clientNetwork("not an address"), "not an address");
}

TEST(UnauthenticatedCost, AllowancesAreReadFromTheCommandLine) {
  // These are the limits without any arguments, far lower than the ones in
  // TestService::defaultOptions.
  const auto defaults = parseOptions({}).options;
  EXPECT_EQ(defaults.registrationsPerAddress, 10);
  EXPECT_EQ(defaults.resetMailsPerAddress, 5);
  EXPECT_EQ(defaults.resetMailsPerRecipient, 3);
  const auto parsed = parseOptions(
      {"--registrations-per-address", "1000", "--reset-mails-per-address", "20", "--reset-mails-per-recipient", "4"});
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  EXPECT_EQ(parsed.options.registrationsPerAddress, 1000);
  EXPECT_EQ(parsed.options.resetMailsPerAddress, 20);
  EXPECT_EQ(parsed.options.resetMailsPerRecipient, 4);
  // Zero is refused, not read as "no limit", and the error names the option.
  EXPECT_NE(parseOptions({"--registrations-per-address", "0"}).error.find("--registrations-per-address"),
            std::string::npos);
}

}  // namespace
}  // namespace tamiro::testing
