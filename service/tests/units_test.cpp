/*
 * Checks the parts of the service that work without a network: sign-in states, one-time codes,
 * base32, validation rules, permissions, list queries, the connection pool and the command line.
 * Each test calls its functions directly with chosen input and compares the result, so a failure
 * points at one function. The connection pool test is the one that writes to disk, in a temporary
 * folder of its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "crypto.h"
#include "database.h"
#include "google_standin.h"
#include "list_query.h"
#include "options.h"
#include "permissions.h"
#include "totp.h"
#include "validation.h"

namespace tamiro {
namespace {

TEST(GoogleStates, OneAddressCannotPushOutTheSignInsOfOthers) {
  GoogleStates states;
  // The victim's state is the oldest of all, so a store that dropped the oldest regardless of
  // address would lose it first.
  const std::string victim = states.issue("192.0.2.1");
  const std::string firstOfMany = states.issue("192.0.2.66");
  for (int i = 0; i < 10'050; ++i) states.issue("192.0.2.66");
  EXPECT_TRUE(states.isLive(victim));
  EXPECT_FALSE(states.isLive(firstOfMany));  // the address's own oldest went first
  const std::string latest = states.issue("192.0.2.66");
  // redeem spends a state, so the second call fails. isLive only looks: the victim, asked about
  // above, can still be redeemed below.
  EXPECT_TRUE(states.redeem(latest));
  EXPECT_FALSE(states.redeem(latest));
  EXPECT_TRUE(states.redeem(victim));
}

TEST(Totp, MatchesTheRfc6238Sha1Vectors) {
  const std::string key = "12345678901234567890";
  // The RFC prints eight digits for these times and the codes here are the last six, so 94287082
  // at second 59 becomes 287082. The key is the raw 20 bytes, not base32.
  const std::vector<std::pair<int64_t, std::string>> vectors = {
      {59, "287082"}, {1111111109, "081804"}, {1111111111, "050471"}, {1234567890, "005924"}, {2000000000, "279037"}};
  for (const auto& [time, code] : vectors) EXPECT_EQ(totp::codeAt(key, time), code) << time;
}

TEST(Totp, AcceptsOneStepOfDriftAndNoMore) {
  const std::string key = "12345678901234567890";
  // This moment lies 20 seconds into a 30-second step, so 30 seconds either way is the
  // neighbouring step and 90 seconds back is three steps away.
  const int64_t now = 1'700'000'000;
  EXPECT_TRUE(totp::verify(key, totp::codeAt(key, now - 30), now));
  EXPECT_TRUE(totp::verify(key, totp::codeAt(key, now + 30), now));
  EXPECT_FALSE(totp::verify(key, totp::codeAt(key, now - 90), now));
  // Codes of the wrong length are refused, the empty one included.
  EXPECT_FALSE(totp::verify(key, "12345", now));
  EXPECT_FALSE(totp::verify(key, "", now));
}

TEST(Base32, RoundTripsAndRejectsForeignCharacters) {
  crypto::initialize();
  const std::string raw = crypto::randomBytes(20);
  EXPECT_EQ(crypto::base32Decode(crypto::base32Encode(raw)), raw);
  // Six bytes are 48 bits and need ten characters of five bits. The encoder leaves out the '='
  // padding that would fill the group up to sixteen.
  EXPECT_EQ(crypto::base32Encode("foobar"), "MZXW6YTBOI");
  EXPECT_FALSE(crypto::base32Decode("MZXW6!").has_value());
}

TEST(PasswordPolicy, ReportsEachBrokenRule) {
  struct Case {
    std::string password;
    std::string firstProblem;  // empty: acceptable
  };
  // Several of these break more than one rule, so the order of the reports matters: 129 times 'a'
  // also lacks a capital and a number, yet length comes first. "aXaYaZa1a!a2a" has seven 'a', one
  // over the limit. An emoji counts as two UTF-16 units, so three of them and six letters reach
  // exactly 12. That literal is split because "\x80Ab" would be read as one longer hex escape.
  const std::vector<Case> cases = {
      {"Sh0rt!pass", "Password length must be at least 12 characters."},
      {std::string(129, 'a'), "Password length must not exceed 128 characters."},
      {"nouppercase1!", "Password must contain at least one uppercase letter."},
      {"NOLOWERCASE1!", "Password must contain at least one lowercase letter."},
      {"NoDigitsHere!", "Password must contain at least one number."},
      {"NoSpecials123", "Password must contain at least one (!?@$)."},
      {"aXaYaZa1a!a2a", "Your password cannot contain more than 6 duplicate characters."},
      {"Correct!Horse9", ""},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
       "Ab1!xy",
       ""},  // three emoji count as six units
  };
  for (const auto& c : cases) {
    const auto problems = validation::passwordProblems(c.password);
    if (c.firstProblem.empty()) {
      EXPECT_TRUE(problems.empty()) << c.password << ": " << (problems.empty() ? "" : problems[0]);
    } else {
      // Stops here on an empty list, as front() on it would be undefined.
      ASSERT_FALSE(problems.empty()) << c.password;
      EXPECT_EQ(problems.front(), c.firstProblem) << c.password;
    }
  }
}

TEST(EmailRule, AcceptsAndRefusesAddresses) {
  for (const char* good : {"a@example.com", "first.last+tag@sub.example.org", "o'neil@example.ie"}) {
    EXPECT_TRUE(validation::isEmail(good)) << good;
  }
  // In order: empty, no '@', a leading dot, a double dot, a domain without a dot, a dot before the
  // '@', a label that starts with a hyphen, and a last label of one letter.
  for (const char* bad : {"", "plain", ".dot@example.com", "a..b@example.com", "a@example", "a.@example.com",
                          "a@-example.com", "a@example.c"}) {
    EXPECT_FALSE(validation::isEmail(bad)) << bad;
  }
  // An extremely long address must come back as a plain refusal, without a crash.
  EXPECT_FALSE(validation::isEmail(std::string(100000, 'a') + "@example.com"));
}

TEST(PlainText, CountsTextWithoutMarkup) {
  // Tags count nothing and an entity counts as its one character: "hello world" is 11 and "a&b" is
  // 3. An image alone has length 0, so it cannot stand in for text.
  EXPECT_EQ(validation::plainTextLength("<p><strong>hello</strong> world</p>"), 11u);
  EXPECT_EQ(validation::plainTextLength("<p>a&amp;b</p>"), 3u);
  EXPECT_EQ(validation::plainTextLength("<img src=\"data:image/png;base64,AAAA\">"), 0u);
}

TEST(Permissions, GrowWithTheRole) {
  EXPECT_EQ(permissionsFor("member", false), std::vector<std::string>{"budget-request:create"});
  EXPECT_TRUE(isPermitted("projectmanager", false, "budget-request:approve"));
  EXPECT_FALSE(isPermitted("projectmanager", false, "tenant:manage"));
  EXPECT_TRUE(isPermitted("administrator", false, "invite:create"));
  EXPECT_FALSE(isPermitted("administrator", false, "tenant:delete"));
  // The same role and permission as the line before; the flag alone makes the difference.
  EXPECT_TRUE(isPermitted("administrator", true, "tenant:delete"));
  // A role that is not known gets no permission instead of an error.
  EXPECT_FALSE(isPermitted("unknown-role", false, "project:create"));
}

TEST(ListQueryPlan, BindsValuesAndNeverSplicesThem) {
  const std::vector<ListField> fields = {{"id", "x.id", FieldKind::Id}, {"title", "x.title", FieldKind::Text, true}};
  // Both values hold characters with a meaning in SQL or LIKE. Each must end up in values, one per
  // parameter, and leave no trace in the text of the conditions.
  auto planned = planListQuery({{"title_like", "'; DROP TABLE x; --"}, {"q", "%_"}}, fields, "x.created_at", "x.id");
  ASSERT_TRUE(std::holds_alternative<ListPlan>(planned));
  const auto& plan = std::get<ListPlan>(planned);
  EXPECT_EQ(plan.conditions.find("DROP"), std::string::npos);
  EXPECT_EQ(plan.values.size(), 2u);
  // Without a requested sort the newest rows come first. The id settles equal times, so rows keep
  // their place from one page to the next.
  EXPECT_EQ(plan.orderBy, "x.created_at DESC, x.id DESC");
}

}  // namespace
}  // namespace tamiro

namespace tamiro {
namespace {

// A request whose COMMIT and ROLLBACK both failed leaves its connection inside
// the transaction: reused, it would show the half-done write to the next
// request and keep every other writer waiting.
TEST(ConnectionPool, NeverHandsOnAConnectionLeftInATransaction) {
  // The process id keeps test runs at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("tamiro-pool-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "pool.sqlite3").string();
  {
    db::Pool pool(path);
    // The connection goes back to the pool at the end of this statement, so the next acquire can
    // be given the same one.
    pool.acquire()->exec("CREATE TABLE notes (text TEXT)");
    {
      // The inner scope hands the connection back with its transaction still open.
      auto stuck = pool.acquire();
      stuck->exec("BEGIN IMMEDIATE; INSERT INTO notes VALUES ('half done')");
    }
    auto next = pool.acquire();
    EXPECT_FALSE(next->inTransaction());
    // BEGIN fails inside a transaction, and another connection still holding the write lock would
    // block this one. Success shows that the stuck transaction is gone.
    next->exec("BEGIN IMMEDIATE; INSERT INTO notes VALUES ('whole'); COMMIT");
    // Declared after next, so the statement is destroyed before its connection returns to the
    // pool.
    auto count = next->prepare("SELECT group_concat(text) FROM notes");
    ASSERT_TRUE(count.step());
    // group_concat joins the rows with commas, so a kept first row would show as "half
    // done,whole".
    EXPECT_EQ(count.text(0), "whole");
  }
  // Runs after the scope above has destroyed the pool and closed its connections to the file.
  std::filesystem::remove_all(folder);
}

TEST(CommandLine, ReadsOptionsAndRefusesBadOnes) {
  auto parsed = parseOptions({"--port", "0", "--dev", "--allow-origin", "http://a.test", "--allow-origin",
                              "http://b.test", "--captcha", "off", "--public-url", "http://x.test/"});
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  EXPECT_EQ(parsed.options.port, 0);
  EXPECT_TRUE(parsed.options.dev);
  // --allow-origin adds up when repeated, and the list holds just the given origins, without the
  // defaults.
  EXPECT_EQ(parsed.options.allowedOrigins, (std::vector<std::string>{"http://a.test", "http://b.test"}));
  EXPECT_EQ(parsed.options.captcha, CaptchaMode::Off);
  // The slash at the end is dropped, so paths can be appended without doubling it.
  EXPECT_EQ(parsed.options.publicUrl, "http://x.test");

  auto defaults = parseOptions({});
  EXPECT_EQ(defaults.options.port, 5080);
  EXPECT_EQ(defaults.options.bind, "127.0.0.1");
  EXPECT_EQ(defaults.options.allowedOrigins, defaultAllowedOrigins());
  EXPECT_EQ(defaults.options.passwordCost, PasswordCost::Interactive);
  // Without --public-url the address is built from the bind address and the port passed in.
  EXPECT_EQ(effectivePublicUrl(defaults.options, 5080), "http://127.0.0.1:5080");

  EXPECT_EQ(parseOptions({"--port", "1", "--port", "2"}).options.port, 2);  // the last one wins

  struct Bad {
    std::vector<std::string> args;
    std::string named;  // what the error must name
  };
  // Covers a number out of range, a missing value, text in place of a number, unknown words and
  // stray arguments. In the last case --allow-origin takes just one value, so "b" is left over and
  // is the one named.
  const std::vector<Bad> bad = {
      {{"--port", "70000"}, "--port"},
      {{"--port"}, "--port"},
      {{"--port", "abc"}, "--port"},
      {{"--captcha", "maybe"}, "--captcha"},
      {{"--password-cost", "max"}, "max"},
      {{"--max-connections", "0"}, "--max-connections"},
      {{"--max-connections-per-address", "x"}, "--max-connections-per-address"},
      {{"--token-lifetime-days", "0"}, "--token-lifetime-days"},
      {{"--bogus"}, "--bogus"},
      {{"stray"}, "stray"},
      {{"--allow-origin", "a", "b"}, "b"},
  };
  for (const auto& [args, named] : bad) {
    const auto error = parseOptions(args).error;
    EXPECT_NE(error.find(named), std::string::npos) << args[0] << ": " << error;
  }
  EXPECT_TRUE(parseOptions({"--help"}).showHelp);
  EXPECT_TRUE(parseOptions({"-h"}).showHelp);
  // The help text must mention each of these, so renaming one means changing the usage text as
  // well.
  for (const char* option :
       {"--bind", "--port", "--data", "--public-url", "--allow-origin", "--captcha", "--dev", "--token-lifetime-days",
        "--password-cost", "--max-connections", "--max-connections-per-address", "--google-standin", "--help"}) {
    EXPECT_NE(usageText().find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace tamiro
