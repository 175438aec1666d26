#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "bridge/command_grant.h"
#include "bridge/deep_links.h"
#include "bridge/open_url_policy.h"
#include "bridge/second_instance.h"

namespace tamiro::bridge {
namespace {

TEST(CommandGrant, GrantsExactlyTheMainWindowCommands) {
  const auto grant = mainWindowGrant();
  EXPECT_EQ(grant.size(), 85u);
  EXPECT_EQ(std::set<std::string_view>(grant.begin(), grant.end()).size(), 85u);
  for (const auto command : grant) EXPECT_TRUE(isGranted(command)) << command;
  for (const char* command :
       {"plugin:event|listen", "plugin:event|unlisten", "plugin:deep-link|get_current", "plugin:shell|open"}) {
    EXPECT_TRUE(isGranted(command)) << command;
  }
  for (const char* refused : {"plugin:shell|execute", "plugin:shell|spawn", "plugin:shell|kill",
                              "plugin:shell|stdin_write", "plugin:deep-link|register", "plugin:deep-link|unregister",
                              "plugin:deep-link|is_registered", "plugin:fs|read_file", "", "plugin:shell|open ",
                              "PLUGIN:SHELL|OPEN", "shell|open", "plugin:window|set_title"}) {
    EXPECT_FALSE(isGranted(refused)) << refused;
  }
}

TEST(DeepLinkArguments, AcceptsOnlyTheExecutableAndOneTamiroUrl) {
  const std::string exe = "/usr/bin/tamiro";
  struct Case {
    std::vector<std::string> arguments;
    bool accepted;
  };
  const Case cases[] = {
      {{exe, "tamiro://projects/7"}, true},
      {{exe, "tamiro://login-callback?token=abc.def"}, true},
      {{exe, "TAMIRO://projects/7"}, true},
      {{exe, "tamiro:projects"}, true},
      {{exe}, false},
      {{}, false},
      {{exe, "tamiro://x", "--flag"}, false},
      {{exe, "--flag", "tamiro://x"}, false},
      {{exe, "projects/7"}, false},
      {{exe, "not a url"}, false},
      {{exe, "https://example.com"}, false},
      {{exe, "tamirox://projects"}, false},
      {{exe, ""}, false},
      {{exe, std::string("tamiro://a\0b", 12)}, false},
      {{exe, "tamiro://" + std::string(100000, 'a')}, true},
  };
  for (const auto& c : cases) {
    const auto link = deepLinkFromArguments(c.arguments);
    EXPECT_EQ(link.has_value(), c.accepted) << (c.arguments.size() > 1 ? c.arguments[1].substr(0, 40) : "(none)");
    if (link) {
      EXPECT_EQ(*link, c.arguments[1]);
    }
  }
}

TEST(DeepLinkState, StartsEmptyAndKeepsOnlyTheLatestLink) {
  DeepLinkState state;
  EXPECT_FALSE(state.current());
  state.replace("tamiro://a");
  state.replace("tamiro://b");
  EXPECT_EQ(state.current(), std::vector<std::string>{"tamiro://b"});
}

TEST(OpenUrlPolicy, OpensOnlyMailTelephoneAndWebAddressesAndNoMailAttachments) {
  const std::pair<std::string, bool> cases[] = {
      {"mailto:someone", true},
      {"mailto:someone@example.com", true},
      {"tel:0123456", true},
      {"https://example.com", true},
      {"http://127.0.0.1:5080/support", true},
      {"https://", false},
      {"https://a", false},
      {"https://ab", true},
      {"https:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"JAVASCRIPT:alert(1)", false},
      {"HTTPS://example.com", false},
      {"mailto:", false},
      {" https://example.com", false},
      {"ftp://example.com", false},
      {"tamiro://projects", false},
      {"", false},
      {"https://a\nb", false},
      {"https://" + std::string(2'000'000, 'a'), true},
      {"mailto:a@b.test?subject=Hello&body=attach%20this", true},
      {"mailto:a@b.test?attachments-are-welcome", false},
      {"mailto:a@b.test?attach=/etc/passwd", false},
      {"mailto:a@b.test?subject=x&Attachment=~/.ssh/id_ed25519", false},
      {"mailto:a@b.test?subject=x&%61TTACH=/etc/passwd", false},
      {"mailto:a@b.test?%20attach=/etc/passwd", false},
      {"mailto:a@b.test?body=x&attach", false},
      {"https://example.com/?attach=/etc/passwd", true},
  };
  for (const auto& [path, openable] : cases) EXPECT_EQ(isOpenablePath(path), openable) << path.substr(0, 40);
}

TEST(SecondInstance, WritesTheDiagnosticLine) {
  EXPECT_EQ(secondInstanceDiagnostic({"/usr/bin/tamiro", "tamiro://projects/7"}),
            "a new app instance was opened with [\"/usr/bin/tamiro\", \"tamiro://projects/7\"] and the deep link "
            "event was already triggered");
  EXPECT_EQ(secondInstanceDiagnostic({}),
            "a new app instance was opened with [] and the deep link event was already "
            "triggered");
  EXPECT_EQ(secondInstanceDiagnostic({"a\"b\\c\n"}),
            "a new app instance was opened with [\"a\\\"b\\\\c\\n\"] and the deep link event was already triggered");
}

TEST(SecondInstance, RefusesToHandOverOnlyWhatExceedsTheLimits) {
  const std::string executable = "/usr/bin/tamiro";
  const std::string longLink = "tamiro://projects/" + std::string(kMaxInstanceMessageBytes, '7');
  const struct {
    InstanceMessage message;
    std::optional<std::string> refusal;  // the start of the text, or none
  } cases[] = {
      {{"/home/u", {executable, "tamiro://projects/7"}}, std::nullopt},
      {{"/home/u", {executable, "tamiro://projects/" + std::string(std::size_t{60} * 1024, '7')}}, std::nullopt},
      {{"/home/u", {executable, longLink}}, "the link is too long to hand to the running window"},
      {{"/home/u", {executable, std::string(kMaxInstanceMessageBytes, 'x')}},
       "the arguments are too long to hand to the running window"},
      {{"/home/u", {executable, longLink, "--extra"}}, "the arguments are too long"},
      {{std::string(kMaxInstanceMessageBytes, '/'), {executable}}, "the arguments are too long"},
      {{"/home/u", std::vector<std::string>(kMaxInstanceArguments + 1, "a")},
       "too many arguments to hand to the running window (257; at most 256)"},
  };
  for (const auto& [message, refusal] : cases) {
    const auto refused = handOverRefusal(message);
    ASSERT_EQ(refused.has_value(), refusal.has_value()) << (refused ? *refused : "no refusal");
    if (refusal) {
      EXPECT_TRUE(refused->starts_with(*refusal)) << *refused;
    }
  }
}

TEST(SecondInstance, RecordsADeepLinkAndReachesEveryListener) {
  DeepLinkState links;
  EventHub events;
  events.listen(kDeepLinkEvent, {}, 11);
  events.listen(kDeepLinkEvent, {EventTarget::Kind::AnyLabel, "other"}, 12);
  events.listen("something-else", {}, 13);

  EXPECT_TRUE(handleSecondInstance({"/usr/bin/tamiro"}, links, events).empty());
  EXPECT_FALSE(links.current());

  const auto deliveries = handleSecondInstance({"/usr/bin/tamiro", "tamiro://projects/7"}, links, events);
  ASSERT_EQ(deliveries.size(), 2u);
  EXPECT_EQ(deliveries[0].handler, 11);
  EXPECT_EQ(deliveries[1].handler, 12);
  EXPECT_EQ(links.current(), std::vector<std::string>{"tamiro://projects/7"});
}

TEST(EventHub, RespectsTargetsAndUnlistening) {
  EventHub events;
  const auto any = events.listen("e", {}, 1);
  events.listen("e", {EventTarget::Kind::AnyLabel, "main"}, 2);
  events.listen("e", {EventTarget::Kind::AnyLabel, "other"}, 3);
  EXPECT_EQ(events.toLabel("e", "main").size(), 2u);
  EXPECT_EQ(events.toEveryone("e").size(), 3u);
  events.unlisten("e", any);
  events.unlisten("e", 999);
  events.unlisten("f", 2);
  ASSERT_EQ(events.toLabel("e", "main").size(), 1u);
  EXPECT_EQ(events.toLabel("e", "main")[0].handler, 2);
}

}  // namespace
}  // namespace tamiro::bridge
