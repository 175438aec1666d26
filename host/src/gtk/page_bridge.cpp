/*
 * Connects the page's calls to the host's commands and carries host events back. The constructor
 * installs one script in the page's world and one in the bridge world, then listens for the
 * bridge's messages. Each message is checked, decoded, routed to the services and answered with
 * JSON text or an error. Until `attach` supplies a view, calls are refused and events are dropped.
 */
#include "gtk/page_bridge.h"

#include "app/in_process_origin.h"
#include "bridge/page_request.h"
#include "gtk/bridge_scripts.h"

namespace tamiro::gtk {

// The manager is referenced here, so it is still there for the destructor. `services` is kept by
// reference and must outlive this object.
PageBridge::PageBridge(WebKitUserContentManager* manager, std::string allowedOrigin, bridge::HostServices& services)
    : manager_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager))),
      allowedOrigin_(std::move(allowedOrigin)),
      services_(services) {
  const std::string pattern = allowedOrigin_ + "/*";
  const gchar* allowList[] = {pattern.c_str(), nullptr};
  const std::string pageScript = pageBridgeScript(kPageChannel);
  WebKitUserScript* page = webkit_user_script_new(pageScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList, nullptr);
  WebKitUserScript* world =
      webkit_user_script_new_for_world(kWorldBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, allowList, nullptr);
  webkit_user_content_manager_add_script(manager_, page);
  webkit_user_content_manager_add_script(manager_, world);
  webkit_user_script_unref(page);
  webkit_user_script_unref(world);

  // The handler's name is the signal's detail, so only messages to that handler arrive here. The
  // signal is connected before the handler is registered, so that no message comes in unheard.
  const std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandler;
  g_signal_connect(manager_, signal.c_str(), G_CALLBACK(&PageBridge::onMessage), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager_, kBridgeHandler, kBridgeWorld);
}

PageBridge::~PageBridge() {
  // Others may still hold the manager; left connected, it would call `onMessage` with a pointer to
  // a destroyed object.
  g_signal_handlers_disconnect_by_data(manager_, this);
  g_object_unref(manager_);
}

// Each path answers `reply` before returning TRUE, so the promise awaited in the bridge world
// settles; an error message rejects it.
gboolean PageBridge::onMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer data) {
  auto* self = static_cast<PageBridge*>(data);
  // The handler is reachable only from the bridge world of the top frame; the
  // top frame must also still show our own origin.
  const gchar* pageUri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
  // Checked on each call, since the view may have moved on after the scripts were injected. No
  // view or no address also means refusal.
  if (!pageUri || !app::isWithinOrigin(pageUri, self->allowedOrigin_)) {
    webkit_script_message_reply_return_error_message(reply, "host calls are only taken from the program's own page");
    return TRUE;
  }
  if (!jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply, "host call refused: the request is not text");
    return TRUE;
  }
  gchar* text = jsc_value_to_string(value);
  const auto request = bridge::decodePageRequest(text);
  g_free(text);
  const auto answer =
      request ? bridge::routeCommand(*request, self->services_) : Result<nlohmann::json>(fail(request.error()));
  if (!answer) {
    webkit_script_message_reply_return_error_message(reply, answer.error().c_str());
    return TRUE;
  }
  // Invalid UTF-8 is replaced; by default `dump` would throw, here out of a C callback.
  const std::string json = answer->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Sent as a string and not as an object, because the bridge script runs JSON.parse on the reply.
  JSCValue* result = jsc_value_new_string(jsc_value_get_context(value), json.c_str());
  webkit_script_message_reply_return_value(reply, result);
  g_object_unref(result);
  return TRUE;
}

void PageBridge::deliver(const std::vector<bridge::EventDelivery>& deliveries, const std::string& event,
                         const nlohmann::json& payload) {
  if (!view_) return;
  for (const auto& delivery : deliveries) {
    // For handler 3, event "saved", event id 7 and a null payload, the text holds handler 3 and
    // the message {event: "saved", id: 7, payload: null}.
    const nlohmann::json message{{"handler", delivery.handler},
                                 {"message", {{"event", event}, {"id", delivery.eventId}, {"payload", payload}}}};
    const std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "message", "s", text.c_str());
    // No completion callback is given, so a delivery that fails goes unnoticed here.
    webkit_web_view_call_async_javascript_function(view_, kDeliverCallbackBody, -1, g_variant_dict_end(&arguments),
                                                   kBridgeWorld, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace tamiro::gtk
