#include <gtest/gtest.h>

#include "crypto.h"
#include "list_query.h"
#include "options.h"
#include "permissions.h"
#include "totp.h"
#include "validation.h"

namespace tamiro {
namespace {

TEST(Totp, MatchesTheRfc6238Sha1Vectors) {
  const std::string key = "12345678901234567890";
  const std::vector<std::pair<int64_t, std::string>> vectors = {
      {59, "287082"}, {1111111109, "081804"}, {1111111111, "050471"}, {1234567890, "005924"}, {2000000000, "279037"}};
  for (const auto& [time, code] : vectors) EXPECT_EQ(totp::code_at(key, time), code) << time;
}

TEST(Totp, AcceptsOneStepOfDriftAndNoMore) {
  const std::string key = "12345678901234567890";
  const int64_t now = 1'700'000'000;
  EXPECT_TRUE(totp::verify(key, totp::code_at(key, now - 30), now));
  EXPECT_TRUE(totp::verify(key, totp::code_at(key, now + 30), now));
  EXPECT_FALSE(totp::verify(key, totp::code_at(key, now - 90), now));
  EXPECT_FALSE(totp::verify(key, "12345", now));
  EXPECT_FALSE(totp::verify(key, "", now));
}

TEST(Base32, RoundTripsAndRejectsForeignCharacters) {
  crypto::initialize();
  const std::string raw = crypto::random_bytes(20);
  EXPECT_EQ(crypto::base32_decode(crypto::base32_encode(raw)), raw);
  EXPECT_EQ(crypto::base32_encode("foobar"), "MZXW6YTBOI");
  EXPECT_FALSE(crypto::base32_decode("MZXW6!").has_value());
}

TEST(PasswordPolicy, ReportsEachBrokenRule) {
  struct Case {
    std::string password;
    std::string first_problem;  // empty: acceptable
  };
  const std::vector<Case> cases = {
      {"Sh0rt!pass", "Password length must be at least 12 characters."},
      {std::string(129, 'a'), "Password length must not exceed 128 characters."},
      {"nouppercase1!", "Password must contain at least one uppercase letter."},
      {"NOLOWERCASE1!", "Password must contain at least one lowercase letter."},
      {"NoDigitsHere!", "Password must contain at least one number."},
      {"NoSpecials123", "Password must contain at least one (!?@$)."},
      {"aXaYaZa1a!a2a", "Your password cannot contain more than 6 duplicate characters."},
      {"Correct!Horse9", ""},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80" "Ab1!xy", ""},  // three emoji count as six units
  };
  for (const auto& c : cases) {
    const auto problems = validation::password_problems(c.password);
    if (c.first_problem.empty()) {
      EXPECT_TRUE(problems.empty()) << c.password << ": " << (problems.empty() ? "" : problems[0]);
    } else {
      ASSERT_FALSE(problems.empty()) << c.password;
      EXPECT_EQ(problems.front(), c.first_problem) << c.password;
    }
  }
}

TEST(EmailRule, AcceptsAndRefusesAddresses) {
  for (const char* good : {"a@example.com", "first.last+tag@sub.example.org", "o'neil@example.ie"}) {
    EXPECT_TRUE(validation::is_email(good)) << good;
  }
  for (const char* bad : {"", "plain", ".dot@example.com", "a..b@example.com", "a@example", "a.@example.com",
                          "a@-example.com", "a@example.c"}) {
    EXPECT_FALSE(validation::is_email(bad)) << bad;
  }
  EXPECT_FALSE(validation::is_email(std::string(100000, 'a') + "@example.com"));
}

TEST(PlainText, CountsTextWithoutMarkup) {
  EXPECT_EQ(validation::plain_text_length("<p><strong>hello</strong> world</p>"), 11u);
  EXPECT_EQ(validation::plain_text_length("<p>a&amp;b</p>"), 3u);
  EXPECT_EQ(validation::plain_text_length("<img src=\"data:image/png;base64,AAAA\">"), 0u);
}

TEST(Permissions, GrowWithTheRole) {
  EXPECT_EQ(permissions_for("member", false), std::vector<std::string>{"budget-request:create"});
  EXPECT_TRUE(is_permitted("projectmanager", false, "budget-request:approve"));
  EXPECT_FALSE(is_permitted("projectmanager", false, "tenant:manage"));
  EXPECT_TRUE(is_permitted("administrator", false, "invite:create"));
  EXPECT_FALSE(is_permitted("administrator", false, "tenant:delete"));
  EXPECT_TRUE(is_permitted("administrator", true, "tenant:delete"));
  EXPECT_FALSE(is_permitted("unknown-role", false, "project:create"));
}

TEST(ListQueryPlan, BindsValuesAndNeverSplicesThem) {
  const std::vector<ListField> fields = {{"id", "x.id", FieldKind::Id}, {"title", "x.title", FieldKind::Text, true}};
  auto planned = plan_list_query({{"title_like", "'; DROP TABLE x; --"}, {"q", "%_"}}, fields, "x.created_at", "x.id");
  ASSERT_TRUE(std::holds_alternative<ListPlan>(planned));
  const auto& plan = std::get<ListPlan>(planned);
  EXPECT_EQ(plan.conditions.find("DROP"), std::string::npos);
  EXPECT_EQ(plan.values.size(), 2u);
  EXPECT_EQ(plan.order_by, "x.created_at DESC, x.id DESC");
}

}  // namespace
}  // namespace tamiro

namespace tamiro {
namespace {

TEST(CommandLine, ReadsOptionsAndRefusesBadOnes) {
  auto parsed = parse_options({"--port", "0", "--dev", "--allow-origin", "http://a.test", "--allow-origin",
                               "http://b.test", "--captcha", "off", "--public-url", "http://x.test/"});
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  EXPECT_EQ(parsed.options.port, 0);
  EXPECT_TRUE(parsed.options.dev);
  EXPECT_EQ(parsed.options.allowed_origins, (std::vector<std::string>{"http://a.test", "http://b.test"}));
  EXPECT_EQ(parsed.options.captcha, CaptchaMode::Off);
  EXPECT_EQ(parsed.options.public_url, "http://x.test");

  auto defaults = parse_options({});
  EXPECT_EQ(defaults.options.port, 5080);
  EXPECT_EQ(defaults.options.bind, "127.0.0.1");
  EXPECT_EQ(defaults.options.allowed_origins, default_allowed_origins());
  EXPECT_EQ(defaults.options.password_cost, PasswordCost::Interactive);
  EXPECT_EQ(effective_public_url(defaults.options, 5080), "http://127.0.0.1:5080");

  EXPECT_EQ(parse_options({"--port", "1", "--port", "2"}).options.port, 2);  // the last one wins

  struct Bad {
    std::vector<std::string> args;
    std::string named;  // what the error must name
  };
  const std::vector<Bad> bad = {
      {{"--port", "70000"}, "--port"},         {{"--port"}, "--port"},
      {{"--port", "abc"}, "--port"},           {{"--captcha", "maybe"}, "--captcha"},
      {{"--password-cost", "max"}, "max"},     {{"--threads", "0"}, "--threads"},
      {{"--token-lifetime-days", "0"}, "--token-lifetime-days"},
      {{"--bogus"}, "--bogus"},                {{"stray"}, "stray"},
      {{"--allow-origin", "a", "b"}, "b"},
  };
  for (const auto& [args, named] : bad) {
    const auto error = parse_options(args).error;
    EXPECT_NE(error.find(named), std::string::npos) << args[0] << ": " << error;
  }
  EXPECT_TRUE(parse_options({"--help"}).show_help);
  EXPECT_TRUE(parse_options({"-h"}).show_help);
  for (const char* option : {"--bind", "--port", "--data", "--public-url", "--allow-origin", "--captcha", "--dev",
                             "--token-lifetime-days", "--password-cost", "--threads", "--help"}) {
    EXPECT_NE(usage_text().find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace tamiro
