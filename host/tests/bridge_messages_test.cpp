#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_grant.h"
#include "bridge/command_router.h"
#include "bridge/instance_message.h"
#include "bridge/page_request.h"

namespace tamiro::bridge {
namespace {

using nlohmann::json;

TEST(InstanceMessage, RoundTripsAndRefusesEverythingElse) {
  const InstanceMessage message{"/home/u", {"/usr/bin/tamiro", "tamiro://projects/7", ""}};
  const auto bytes = encodeInstanceMessage(message);
  ASSERT_TRUE(bytes);
  const auto decoded = decodeInstanceMessage(*bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->workingDirectory, "/home/u");
  EXPECT_EQ(decoded->arguments, message.arguments);

  for (std::size_t cut = 0; cut < bytes->size(); ++cut) {
    EXPECT_FALSE(decodeInstanceMessage(std::span(bytes->data(), cut))) << "truncated at " << cut;
  }
  auto trailing = *bytes;
  trailing.push_back(0);
  EXPECT_FALSE(decodeInstanceMessage(trailing));
  auto wrongMagic = *bytes;
  wrongMagic[0] = 'X';
  EXPECT_FALSE(decodeInstanceMessage(wrongMagic));
  auto hugeLength = *bytes;
  hugeLength[9] = 0xff;  // first text's length claims far more than is there
  hugeLength[12] = 0x7f;
  EXPECT_FALSE(decodeInstanceMessage(hugeLength));
  auto hugeCount = *bytes;
  hugeCount[8] = 0x7f;
  EXPECT_FALSE(decodeInstanceMessage(hugeCount));

  EXPECT_FALSE(encodeInstanceMessage({"", std::vector<std::string>(kMaxInstanceArguments + 1, "a")}));
  EXPECT_FALSE(encodeInstanceMessage({"", {std::string(kMaxInstanceMessageBytes, 'a')}}));
  const std::vector<std::uint8_t> oversized(kMaxInstanceMessageBytes + 1, 0);
  EXPECT_FALSE(decodeInstanceMessage(oversized));
}

// A running window may be older than the launch that hands it a link: dpkg
// replaces /usr/bin/tamiro under it. These are the bytes of such a hand-over
// as every release since 0.1.0 writes and reads them; they never change.
TEST(InstanceMessage, KeepsTheBytesEveryReleaseReads) {
  using namespace std::string_view_literals;
  constexpr auto kWritten =
      "TMRO\x01"
      "\x03\x00\x00\x00"
      "\x07\x00\x00\x00/home/u"
      "\x0f\x00\x00\x00/usr/bin/tamiro"
      "\x13\x00\x00\x00tamiro://projects/7"sv;
  const std::vector<std::uint8_t> bytes(kWritten.begin(), kWritten.end());
  const InstanceMessage launch{"/home/u", {"/usr/bin/tamiro", "tamiro://projects/7"}};

  EXPECT_EQ(encodeInstanceMessage(launch), bytes);
  const auto read = decodeInstanceMessage(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->workingDirectory, launch.workingDirectory);
  EXPECT_EQ(read->arguments, launch.arguments);
  EXPECT_EQ(instanceMessageVersion(bytes), 1);
}

TEST(InstanceMessage, NamesTheFormatItCannotRead) {
  auto later = *encodeInstanceMessage({"/home/u", {"/usr/bin/tamiro", "tamiro://projects/7"}});
  later[4] = 2;
  EXPECT_FALSE(decodeInstanceMessage(later));
  EXPECT_EQ(instanceMessageVersion(later), 2);
  EXPECT_FALSE(instanceMessageVersion(std::vector<std::uint8_t>{'T', 'M', 'R', 'O'}));
  EXPECT_FALSE(instanceMessageVersion(std::vector<std::uint8_t>{'X', 'M', 'R', 'O', 1}));
}

TEST(PageRequest, DecodesCommandsAndRefusesMalformedText) {
  const auto ok = decodePageRequest(R"({"cmd":"plugin:shell|open","args":{"path":"https://x.y"}})");
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok->command, "plugin:shell|open");
  EXPECT_EQ(ok->args["path"], "https://x.y");
  const auto noArgs = decodePageRequest(R"({"cmd":"plugin:app|name"})");
  ASSERT_TRUE(noArgs);
  EXPECT_TRUE(noArgs->args.is_object());

  for (const std::string& bad :
       std::vector<std::string>{"", "{", "[]", "null", "\"text\"", R"({"cmd":5})", R"({"cmd":""})", R"({"args":{}})",
                                R"({"cmd":"x","args":[1]})", R"({"cmd":"x","args":"a"})", R"({"cmd":"x"} trailing)",
                                std::string(kMaxPageRequestBytes + 1, ' '), std::string(100000, '[')}) {
    EXPECT_FALSE(decodePageRequest(bad)) << bad.substr(0, 40);
  }
}

class CommandRouterTest : public ::testing::Test {
 protected:
  EventHub events_;
  DeepLinkState links_;
  std::vector<std::string> opened_;
  std::vector<std::pair<std::int64_t, json>> delivered_;
  HostServices services_{
      events_,
      links_,
      "Tamiro",
      "0.1.0",
      [this](const std::string& uri) -> Result<void> {
        opened_.push_back(uri);
        return {};
      },
      [] {
        WindowFacts facts;
        facts.title = "Tamiro";
        facts.innerWidth = 940;
        facts.innerHeight = 600;
        return facts;
      },
      [this](const std::vector<EventDelivery>& deliveries, const std::string& event, const json& payload) {
        for (const auto& d : deliveries) {
          delivered_.emplace_back(d.handler, json{{"event", event}, {"id", d.eventId}, {"payload", payload}});
        }
      }};

  Result<json> call(const std::string& command, json args = json::object()) {
    return routeCommand({command, std::move(args)}, services_);
  }
};

TEST(CommandRoutes, RoutesOnlyGrantedCommandsEachOnce) {
  std::set<std::string_view> routed;
  for (const auto& route : routedCommands()) {
    EXPECT_TRUE(isGranted(route.command)) << route.command;
    EXPECT_NE(route.handler, nullptr) << route.command;
    EXPECT_TRUE(routed.insert(route.command).second) << route.command << " is routed twice";
  }
  EXPECT_EQ(routed.size(), 27u);
}

TEST_F(CommandRouterTest, RefusesCommandsOutsideTheGrantNamingThem) {
  const std::string refused[] = {"plugin:shell|execute",
                                 "plugin:deep-link|register",
                                 "plugin:fs|read",
                                 "",
                                 "plugin:shell|open ",
                                 "PLUGIN:APP|NAME",
                                 "shell|open",
                                 "plugin:window|set_title",
                                 std::string("plugin:app|name\0x", 17)};
  for (const auto& command : refused) {
    const auto answer = call(command, {{"program", "sh"}});
    ASSERT_FALSE(answer) << command;
    EXPECT_EQ(answer.error(), "command " + command + " is not allowed: it is not granted to the main window");
  }
  EXPECT_TRUE(opened_.empty());
}

TEST_F(CommandRouterTest, AnswersGrantedCommandsItDoesNotOfferAsNotAvailable) {
  std::set<std::string_view> routed;
  for (const auto& route : routedCommands()) routed.insert(route.command);
  std::size_t unrouted = 0;
  for (const auto command : mainWindowGrant()) {
    if (routed.contains(command)) continue;
    ++unrouted;
    for (const json& args : {json::object(), json{{"label", "main"}}, json{{"label", "other"}}}) {
      const auto answer = call(std::string(command), args);
      ASSERT_FALSE(answer) << command;
      EXPECT_EQ(answer.error(), std::string(command) + " is not available in this program");
    }
  }
  EXPECT_EQ(unrouted, mainWindowGrant().size() - routed.size());
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(delivered_.empty());
  EXPECT_EQ(events_.size(), 0u);
}

TEST_F(CommandRouterTest, AnswersWindowQueriesOnlyForThisWindow) {
  for (const auto& route : routedCommands()) {
    if (!route.command.starts_with("plugin:window|")) continue;
    const std::string command(route.command);
    EXPECT_TRUE(call(command)) << command;
    EXPECT_TRUE(call(command, {{"label", "main"}})) << command;
    const auto elsewhere = call(command, {{"label", "other"}});
    ASSERT_FALSE(elsewhere) << command;
    EXPECT_EQ(elsewhere.error(), "there is no window labelled \"other\"");
  }
  EXPECT_EQ(*call("plugin:window|is_closable"), true);
  EXPECT_EQ(*call("plugin:window|outer_position"), (json{{"x", 0}, {"y", 0}}));
  EXPECT_EQ(*call("plugin:window|theme"), "light");
}

TEST_F(CommandRouterTest, ReadsDeepLinksAndAppFacts) {
  EXPECT_EQ(*call("plugin:deep-link|get_current"), json(nullptr));
  links_.replace("tamiro://projects/7");
  EXPECT_EQ(*call("plugin:deep-link|get_current"), json::array({"tamiro://projects/7"}));
  EXPECT_EQ(*call("plugin:app|name"), "Tamiro");
  EXPECT_EQ(*call("plugin:app|version"), "0.1.0");
  EXPECT_EQ(*call("plugin:window|title"), "Tamiro");
  EXPECT_EQ(*call("plugin:window|inner_size"), (json{{"width", 940}, {"height", 600}}));
  EXPECT_FALSE(call("plugin:window|title", {{"label", "other"}}));
}

TEST_F(CommandRouterTest, OpensOnlyAllowedAddressesAndNeverWithANamedProgram) {
  EXPECT_TRUE(call("plugin:shell|open", {{"path", "https://example.com/a"}}));
  EXPECT_TRUE(call("plugin:shell|open", {{"path", "mailto:someone"}}));
  EXPECT_FALSE(call("plugin:shell|open", {{"path", "file:///etc/passwd"}}));
  EXPECT_FALSE(call("plugin:shell|open", {{"path", "javascript:alert(1)"}}));
  EXPECT_FALSE(call("plugin:shell|open", {{"path", "https://example.com"}, {"with", "/bin/sh"}}));
  EXPECT_FALSE(call("plugin:shell|open", {{"path", 5}}));
  EXPECT_FALSE(call("plugin:shell|open"));
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://example.com/a", "mailto:someone"}));
}

TEST_F(CommandRouterTest, ListensEmitsAndUnlistensWithCheckedArguments) {
  const auto id =
      call("plugin:event|listen", {{"event", "deep-link://new-url"}, {"target", {{"kind", "Any"}}}, {"handler", 7}});
  ASSERT_TRUE(id) << id.error();
  const auto labelled = call("plugin:event|listen",
                             {{"event", "x"}, {"target", {{"kind", "AnyLabel"}, {"label", "main"}}}, {"handler", 8}});
  ASSERT_TRUE(labelled);

  ASSERT_TRUE(call("plugin:event|emit", {{"event", "deep-link://new-url"}, {"payload", {"a"}}}));
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(delivered_[0].first, 7);
  EXPECT_EQ(delivered_[0].second, (json{{"event", "deep-link://new-url"}, {"id", *id}, {"payload", {"a"}}}));

  ASSERT_TRUE(call("plugin:event|emit_to", {{"event", "x"}, {"target", {{"kind", "AnyLabel"}, {"label", "other"}}}}));
  EXPECT_EQ(delivered_.size(), 1u);
  ASSERT_TRUE(call("plugin:event|emit_to", {{"event", "x"}, {"target", {{"kind", "AnyLabel"}, {"label", "main"}}}}));
  EXPECT_EQ(delivered_.size(), 2u);

  ASSERT_TRUE(call("plugin:event|unlisten", {{"event", "deep-link://new-url"}, {"eventId", *id}}));
  ASSERT_TRUE(call("plugin:event|emit", {{"event", "deep-link://new-url"}}));
  EXPECT_EQ(delivered_.size(), 2u);

  const json badListens[] = {
      json::object(),
      {{"event", "e"}, {"handler", -1}},
      {{"event", "e"}, {"handler", 1.5}},
      {{"event", "e"}, {"handler", "1"}},
      {{"event", ""}, {"handler", 1}},
      {{"event", "bad name!"}, {"handler", 1}},
      {{"event", "e"}, {"handler", 1}, {"target", {{"kind", "Nobody"}}}},
      {{"event", "e"}, {"handler", 1}, {"target", {{"kind", "AnyLabel"}}}},
      {{"event", "e"}, {"handler", 1}, {"target", "main"}},
      {{"event", "e"}, {"handler", 9007199254740993LL}},
  };
  for (const auto& args : badListens) EXPECT_FALSE(call("plugin:event|listen", args)) << args.dump();
  EXPECT_FALSE(call("plugin:event|unlisten", {{"event", "e"}, {"eventId", "1"}}));
  EXPECT_EQ(events_.size(), 1u);
}

}  // namespace
}  // namespace tamiro::bridge
