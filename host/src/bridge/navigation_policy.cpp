/*
 * Judges what the web view asks to do and returns a verdict, leaving the action to the caller. New
 * windows depend only on whether there is an address, while navigations depend on who caused them
 * and where they lead.
 */
#include "bridge/navigation_policy.h"

#include "app/in_process_origin.h"

namespace tamiro::bridge {

bool mayShowInMainFrame(std::optional<std::string_view> uri, std::string_view allowedOrigin) {
  return !uri || *uri == "about:blank" || app::isWithinOrigin(*uri, allowedOrigin);
}

NavigationVerdict decideNavigation(const NavigationRequest& request, std::string_view allowedOrigin) {
  switch (request.kind) {
    case NavigationRequestKind::NewWindow:
      // Without an address there is nothing to open outside, so the request is dropped.
      return request.uri && !request.uri->empty() ? NavigationVerdict::OpenOutside : NavigationVerdict::Refuse;
    case NavigationRequestKind::Navigation: {
      const bool byTheUser =
          request.cause == NavigationCause::LinkClicked || request.cause == NavigationCause::FormSubmitted;
      // A link to one of the page's own objects is how it offers a download.
      const bool ownObject = request.uri && app::isObjectOfOrigin(*request.uri, allowedOrigin);
      // All three conditions must hold to refuse: a clicked link to a foreign address is refused,
      // but the same address with cause Other proceeds.
      return byTheUser && !ownObject && !mayShowInMainFrame(request.uri, allowedOrigin) ? NavigationVerdict::Refuse
                                                                                        : NavigationVerdict::Proceed;
    }
    case NavigationRequestKind::Other:
      break;
  }
  return NavigationVerdict::Proceed;
}

}  // namespace tamiro::bridge
