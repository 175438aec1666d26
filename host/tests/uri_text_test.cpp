/*
 * Checks two text functions against tables: one splits an absolute URI into its parts, the other
 * replaces bytes that are not well-formed UTF-8. A URI row also says whether parsing must succeed
 * at all.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/uri_parts.h"
#include "support/utf8_repair.h"

namespace tamiro {
namespace {

TEST(AbsoluteUri, SplitsSchemeUserHostAndPortOrRefuses) {
  struct Case {
    std::string text;
    bool parsed;
    std::string scheme = {};
    std::optional<std::string> host = {};
    std::optional<std::string> port = {};
    bool userInfo = false;
  };
  const Case cases[] = {
      {"tamiro://projects/7", true, "tamiro", "projects"},
      {"tamiro:projects", true, "tamiro"},
      {"HTTP://Host:8080/x?y#z", true, "HTTP", "Host", "8080"},
      {"http://[::1]:5080", true, "http", "::1", "5080"},
      {"https://user:pw@example.com", true, "https", "example.com", std::nullopt, true},
      {"https://", true, "https", ""},
      {"a+b-c.d:x", true, "a+b-c.d"},
      {"", false},
      {"projects/7", false},
      {"1http://x", false},
      {":x", false},
      {"not a url", false},
      {"tamiro://a b", false},
      {std::string("tamiro://a\0b", 12), false},
      {"tamiro://a%zz", false},
      {"tamiro://a%4", false},
      {"http://x:port", false},
      {"http://x:99999", false},
      {"http://[::1", false},
      {"http://[::1]x", false},
      {"http://[nothex]", false},
      {"http://a\\b", false},
  };
  for (const auto& c : cases) {
    const auto parts = parseAbsoluteUri(c.text);
    ASSERT_EQ(parts.has_value(), c.parsed) << c.text;
    if (!parts) continue;
    EXPECT_EQ(parts->scheme, c.scheme) << c.text;
    EXPECT_EQ(parts->host, c.host) << c.text;
    EXPECT_EQ(parts->port, c.port) << c.text;
    EXPECT_EQ(parts->userInfo.has_value(), c.userInfo) << c.text;
  }
}

// Replacement goes by byte, not by sequence: the surrogate ED A0 80 gives three, and the cut-off
// E2 82 gives two while the "A" after it survives. That row splits its literal because \x82A would
// be read as one escape.
TEST(Utf8Repair, ReplacesEachByteThatStartsNoWellFormedSequence) {
  const std::string replacement = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {std::string("a\0b", 3), "a" + replacement + "b"},
      {"\xC0\xAF", replacement + replacement},
      {"\xED\xA0\x80", replacement + replacement + replacement},
      {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
      {"\xE2\x82"
       "A",
       replacement + replacement + "A"},
      {"\xFF", replacement},
      {"\xC3", replacement},
  };
  for (const auto& [bytes, repaired] : cases) EXPECT_EQ(repairUtf8(bytes), repaired);
}

}  // namespace
}  // namespace tamiro
