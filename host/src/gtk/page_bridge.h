#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "bridge/command_router.h"

namespace tamiro::gtk {

// The page's call channel: the bridge scripts, the message handler in the
// bridge world, and the way back for host events.
class PageBridge {
 public:
  // `allowedOrigin` is the only origin whose main frame may call the host.
  PageBridge(WebKitUserContentManager* manager, std::string allowedOrigin, bridge::HostServices& services);
  ~PageBridge();
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  void attach(WebKitWebView* view) { view_ = view; }

  // Calls the page callbacks of `deliveries` with {event, id, payload}.
  void deliver(const std::vector<bridge::EventDelivery>& deliveries, const std::string& event,
               const nlohmann::json& payload);

 private:
  static gboolean onMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer self);

  WebKitUserContentManager* manager_;
  WebKitWebView* view_ = nullptr;
  std::string allowedOrigin_;
  bridge::HostServices& services_;
};

}  // namespace tamiro::gtk
