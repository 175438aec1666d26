#pragma once

#include <optional>
#include <string_view>

namespace tamiro::bridge {

// What the web view asks before it acts.
enum class NavigationRequestKind {
  Navigation,  // a frame is about to load an address
  NewWindow,   // the page asks for a window of its own (target=_blank, window.open)
  Other,       // anything else, e.g. what to do with a response
};

// Why a frame is about to load an address.
enum class NavigationCause { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

struct NavigationRequest {
  NavigationRequestKind kind = NavigationRequestKind::Other;
  NavigationCause cause = NavigationCause::Other;
  std::optional<std::string_view> uri;  // none when the engine gives no address
};

enum class NavigationVerdict {
  Proceed,      // let the web view do as it would
  Refuse,       // drop the request
  OpenOutside,  // drop it and hand the address to the system's default handler
};

// Link clicks and form submissions that would take a frame away from the
// program's origin are refused, except links to the page's own objects
// (downloads it offers: the main frame never shows one); a new window never opens, its address goes
// outside instead. Other loads (a captcha widget's frame, say) proceed: what
// the main frame ends up showing is checked by mayShowInMainFrame.
NavigationVerdict decideNavigation(const NavigationRequest& request, std::string_view allowedOrigin);

// The main frame shows only the program's origin, or the blank page a web view
// starts with. A missing address has nothing to show yet and passes.
bool mayShowInMainFrame(std::optional<std::string_view> uri, std::string_view allowedOrigin);

}  // namespace tamiro::bridge
