/*
 * Runs the navigation rules over tables of addresses and compares each answer with the expected
 * one. decideNavigation is asked about a request's kind, cause and address and answers with one of
 * three verdicts, while mayShowInMainFrame gives a plain yes or no for an address alone. The two
 * differ on purpose in places: a blob address of the program's origin may be navigated to, as a
 * download, but may not be shown in the main frame.
 */
#include "bridge/navigation_policy.h"

#include <gtest/gtest.h>

#include <string>

namespace tamiro::bridge {
namespace {

// There is no slash at the end, so what follows the origin decides. The cases accept the end of
// the address, a slash or a question mark there, and refuse a dot, an at sign, a colon or a zero
// byte.
constexpr std::string_view kOrigin = "tamiro-app://localhost";

using Kind = NavigationRequestKind;
using Cause = NavigationCause;
using Verdict = NavigationVerdict;

struct Case {
  Kind kind;
  Cause cause;
  // An absent address and an empty one are different inputs: a clicked link with no address
  // proceeds, one with an empty address is refused. For a new window both are refused.
  std::optional<std::string> uri;
  Verdict expected;
};

// Labels a failed row, with kind and cause as their enum numbers. The address is cut to 60
// characters so that the very long case doesn't flood the output.
std::string describe(const Case& c) {
  return "kind " + std::to_string(static_cast<int>(c.kind)) + ", cause " + std::to_string(static_cast<int>(c.cause)) +
         ", uri " + (c.uri ? "\"" + c.uri->substr(0, 60) + "\"" : "(none)");
}

TEST(NavigationPolicy, DecidesEveryKindOfRequest) {
  // 20 characters of address and 100,000 more, to show that length changes nothing in the verdict.
  const std::string longOutside = "https://example.com/" + std::string(100000, 'a');
  // The order of rows has no meaning, as each is decided on its own. The row with the zero byte
  // passes its length, 29, to the string constructor: 22 characters of origin, the zero byte and 6
  // more. Without the length the string would end at the zero byte and equal the origin, which
  // proceeds.
  const Case cases[] = {
      // Within the program's origin everything proceeds.
      {Kind::Navigation, Cause::LinkClicked, "tamiro-app://localhost/projects/5", Verdict::Proceed},
      {Kind::Navigation, Cause::LinkClicked, "tamiro-app://localhost", Verdict::Proceed},
      {Kind::Navigation, Cause::LinkClicked, "tamiro-app://localhost?x=1#top", Verdict::Proceed},
      {Kind::Navigation, Cause::FormSubmitted, "tamiro-app://localhost/login", Verdict::Proceed},
      {Kind::Navigation, Cause::LinkClicked, "about:blank", Verdict::Proceed},
      {Kind::Navigation, Cause::LinkClicked, std::nullopt, Verdict::Proceed},
      // A click or a form that would leave it is dropped.
      {Kind::Navigation, Cause::LinkClicked, "https://example.com/", Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, "http://127.0.0.1:9/elsewhere", Verdict::Refuse},
      {Kind::Navigation, Cause::FormSubmitted, "https://example.com/collect", Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, "", Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, "file:///etc/passwd", Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, "javascript:alert(1)", Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, longOutside, Verdict::Refuse},
      // Look-alikes of the origin and of the blank page are other addresses.
      {Kind::Navigation, Cause::LinkClicked, "tamiro-app://localhost.evil.example/", Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, "tamiro-app://localhost@evil.example/", Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, "tamiro-app://localhost:8080/", Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, "TAMIRO-APP://evil/", Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, "tamiro-app:/localhost/", Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, std::string("tamiro-app://localhost\0.evil/", 29), Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, "about:blank#x", Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, "about:srcdoc", Verdict::Refuse},
      {Kind::Navigation, Cause::FormSubmitted, "ABOUT:BLANK", Verdict::Refuse},
      // The page's own objects are its downloads; others' are not.
      {Kind::Navigation, Cause::LinkClicked, "blob:tamiro-app://localhost/5b1c9a7e-1111", Verdict::Proceed},
      {Kind::Navigation, Cause::LinkClicked, "blob:tamiro-app://localhost.evil/5b1c", Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, "blob:https://example.com/5b1c", Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, "blob:tamiro-app://localhost", Verdict::Refuse},
      {Kind::Navigation, Cause::LinkClicked, "data:image/png;base64,iVBORw0KGgo=", Verdict::Refuse},
      // Loads the user did not start proceed; the main frame's guard stops
      // them there, while other frames (a captcha widget's) load what they need.
      {Kind::Navigation, Cause::Other, "https://captcha.example/frame", Verdict::Proceed},
      {Kind::Navigation, Cause::Reload, "https://example.com/", Verdict::Proceed},
      {Kind::Navigation, Cause::BackForward, "https://example.com/", Verdict::Proceed},
      {Kind::Navigation, Cause::FormResubmitted, "https://example.com/", Verdict::Proceed},
      // A new window never opens: its address goes outside, when it has one.
      {Kind::NewWindow, Cause::LinkClicked, "https://example.com/terms", Verdict::OpenOutside},
      {Kind::NewWindow, Cause::Other, "mailto:someone@example.com", Verdict::OpenOutside},
      {Kind::NewWindow, Cause::Other, "tamiro-app://localhost/projects", Verdict::OpenOutside},
      {Kind::NewWindow, Cause::Other, "javascript:alert(1)", Verdict::OpenOutside},
      {Kind::NewWindow, Cause::Other, "", Verdict::Refuse},
      {Kind::NewWindow, Cause::Other, std::nullopt, Verdict::Refuse},
      // Other questions (what to do with a response) are the web view's.
      {Kind::Other, Cause::LinkClicked, "https://example.com/", Verdict::Proceed},
      {Kind::Other, Cause::Other, std::nullopt, Verdict::Proceed},
  };
  for (const auto& c : cases) {
    // The request only views the address, whose characters stay in the cases array. The optional
    // is rebuilt by hand so that an absent address stays absent instead of turning into an empty
    // one.
    const NavigationRequest request{c.kind, c.cause, c.uri ? std::optional<std::string_view>(*c.uri) : std::nullopt};
    EXPECT_EQ(decideNavigation(request, kOrigin), c.expected) << describe(c);
  }
}

// Only the address counts here, not who started the load, so this check also holds for the
// scripted loads and reloads that decideNavigation lets proceed. The row ending in "localhos" is
// one character short of the origin and must fail like the longer look-alikes.
TEST(NavigationPolicy, KeepsTheMainFrameOnTheProgramsOrigin) {
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {"tamiro-app://localhost/", true},
      {"tamiro-app://localhost/projects/5?tab=2", true},
      {"about:blank", true},
      {std::nullopt, true},
      {"", false},
      {"http://127.0.0.1:9/scripted", false},
      {"tamiro-app://localhost.evil.example/", false},
      {"tamiro-app://localhos", false},
      {"about:blank?", false},
      {"data:text/html,<p>hi</p>", false},
      {"blob:tamiro-app://localhost/5b1c9a7e-1111", false},
      {"tamiro-app://other/", false},
  };
  for (const auto& [uri, shown] : cases) {
    EXPECT_EQ(mayShowInMainFrame(uri ? std::optional<std::string_view>(*uri) : std::nullopt, kOrigin), shown)
        << uri.value_or("(none)");
  }
  // A development build's origin is a server's.
  EXPECT_TRUE(mayShowInMainFrame("http://127.0.0.1:5173/projects", "http://127.0.0.1:5173"));
  // Port 51730 begins with 5173, so the whole origin is a prefix of this address. A bare prefix
  // comparison would accept it; the character after the origin has to be looked at too.
  EXPECT_FALSE(mayShowInMainFrame("http://127.0.0.1:51730/", "http://127.0.0.1:5173"));
}

}  // namespace
}  // namespace tamiro::bridge
