/*
 * Puts one navigation rule in front of a web view at three points: policy decisions, requests for
 * new views and loads of the main frame. For the first two, WebKit's types are translated into the
 * rule's own request, and `apply` carries out the verdict: let it go, hand the address to
 * `openOutside`, or drop it. Main frame loads are checked by address alone. The three signal
 * handlers share one Guard, which lives as long as the last connection made.
 */
#include "gtk/navigation_guard.h"

#include <optional>
#include <string_view>

#include "bridge/navigation_policy.h"

namespace tamiro::gtk {
namespace {

struct Guard {
  std::string allowedOrigin;
  std::function<void(const std::string& uri)> openOutside;
};

// A null address becomes nullopt, while an empty string stays an address. The result borrows
// WebKit's string and must not outlive it.
std::optional<std::string_view> addressOf(const char* uri) {
  if (uri == nullptr) return std::nullopt;
  return std::string_view(uri);
}

// With no default label, a compiler that checks enum switches can point out a type added later. A
// value not listed ends as Other.
bridge::NavigationCause causeOf(WebKitNavigationType type) {
  switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return bridge::NavigationCause::LinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
      return bridge::NavigationCause::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return bridge::NavigationCause::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return bridge::NavigationCause::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return bridge::NavigationCause::FormResubmitted;
    case WEBKIT_NAVIGATION_TYPE_OTHER:
      break;
  }
  return bridge::NavigationCause::Other;
}

// The address is borrowed from the action's request, so the result is good only while the action
// lives. Both callers pass it straight to `apply`.
bridge::NavigationRequest requestOf(WebKitNavigationAction* action, bridge::NavigationRequestKind kind) {
  return {kind, causeOf(webkit_navigation_action_get_navigation_type(action)),
          addressOf(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)))};
}

// Carries out the rule's verdict; true when the request was dropped.
bool apply(const Guard& guard, const bridge::NavigationRequest& request) {
  switch (bridge::decideNavigation(request, guard.allowedOrigin)) {
    case bridge::NavigationVerdict::Proceed:
      return false;
    case bridge::NavigationVerdict::OpenOutside:
      // Relies on the rule choosing OpenOutside only for a request that has an address. The
      // callback gets its own copy of it.
      guard.openOutside(std::string(*request.uri));
      return true;
    case bridge::NavigationVerdict::Refuse:
      return true;
  }
  // A value outside the enum is treated like Refuse.
  return true;
}

gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  bridge::NavigationRequestKind kind = bridge::NavigationRequestKind::Other;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) kind = bridge::NavigationRequestKind::Navigation;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) kind = bridge::NavigationRequestKind::NewWindow;
  // Other decisions, such as those about responses, are not the rule's business: FALSE leaves them
  // to WebKit's default handling.
  if (kind == bridge::NavigationRequestKind::Other) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  // FALSE lets WebKit go on with the navigation. TRUE says that the decision has been made here,
  // so it goes together with the ignore call below.
  if (!apply(*static_cast<const Guard*>(data), requestOf(action, kind))) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// window.open() asks for a new web view: none is made.
GtkWidget* refuseNewView(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  // The result is not needed: null is returned even for Proceed, so the verdict only decides
  // whether `openOutside` is called.
  apply(*static_cast<const Guard*>(data), requestOf(action, bridge::NavigationRequestKind::NewWindow));
  return nullptr;
}

// A load that would replace the main frame's page with another origin's is
// stopped before anything of it is shown.
void guardMainFrame(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // Redirects are checked as well as starts, because a load that begins at an allowed address can
  // be sent on to another origin.
  if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_REDIRECTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  if (!bridge::mayShowInMainFrame(addressOf(uri), static_cast<const Guard*>(data)->allowedOrigin)) {
    g_printerr("tamiro: refused to show %s in the main window\n", uri);
    webkit_web_view_stop_loading(view);
  }
}

}  // namespace

void guardNavigation(WebKitWebView* view, std::string allowedOrigin,
                     std::function<void(const std::string& uri)> openOutside) {
  auto* guard = new Guard{std::move(allowedOrigin), std::move(openOutside)};
  // This connection and the next pass no destroy function; otherwise the shared guard would be
  // deleted more than once.
  g_signal_connect_data(view, "decide-policy", G_CALLBACK(decidePolicy), guard, nullptr, GConnectFlags{});
  g_signal_connect_data(view, "create", G_CALLBACK(refuseNewView), guard, nullptr, GConnectFlags{});
  // The last of the three handlers owns the guard.
  g_signal_connect_data(
      view, "load-changed", G_CALLBACK(guardMainFrame), guard,
      [](gpointer data, GClosure*) { delete static_cast<Guard*>(data); }, GConnectFlags{});
}

}  // namespace tamiro::gtk
