/*
 * Lets an automation client drive the view the program already has. Each session that starts is
 * told the program's name and version, and its request for a web view is answered with the main
 * one.
 */
#include "gtk/automation.h"

#include "app/build_info.h"

namespace tamiro::gtk {
namespace {

// The pointer is to the caller's variable, not to the view, and is read only when a session asks.
// The variable must still exist and hold the view by then.
WebKitWebView* hostMainView(WebKitAutomationSession*, gpointer mainView) {
  return *static_cast<WebKitWebView**>(mainView);
}

void startSession(WebKitWebContext*, WebKitAutomationSession* session, gpointer mainView) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, app::kProductName);
  webkit_application_info_set_version(info, 0, 1, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(hostMainView), mainView);
}

}  // namespace

void allowAutomation(WebKitWebContext* context, WebKitWebView** mainView) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(startSession), mainView);
}

}  // namespace tamiro::gtk
