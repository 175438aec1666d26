#include "gtk/main_window.h"

#include <span>

#include "app/in_process_origin.h"
#include "app/private_folder.h"
#include "gtk/asset_scheme.h"
#include "gtk/outside_drops.h"
#include "gtk/window_icon.h"

namespace tamiro::gtk {
namespace {

struct NavigationGuard {
  std::string allowedOrigin;
  std::function<void(const std::string& uri)> openOutside;
};

bool isAllowedMainFrameUri(const NavigationGuard& guard, const char* uri) {
  return uri == nullptr || app::isWithinOrigin(uri, guard.allowedOrigin) || g_strcmp0(uri, "about:blank") == 0;
}

// Link clicks and form submissions that would take the page elsewhere are
// dropped, and a request for a new window goes to the outside handler; other
// frames (a captcha widget's, say) may load what they need.
gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  const auto* guard = static_cast<const NavigationGuard*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    guard->openOutside(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  const WebKitNavigationType navigation = webkit_navigation_action_get_navigation_type(action);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool userNavigation =
      navigation == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED || navigation == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED;
  if (userNavigation && !isAllowedMainFrameUri(*guard, uri)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// window.open() asks for a new web view; the address goes to the outside
// handler instead and no window opens.
GtkWidget* refuseNewView(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  const auto* guard = static_cast<const NavigationGuard*>(data);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && *uri) guard->openOutside(uri);
  return nullptr;
}

// The main frame only ever shows the program's own origin: a load that would
// replace it with another page is stopped before anything of it is shown.
void guardMainFrame(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_REDIRECTED) return;
  const auto* guard = static_cast<const NavigationGuard*>(data);
  if (!isAllowedMainFrameUri(*guard, webkit_web_view_get_uri(view))) {
    g_printerr("tamiro: refused to show %s in the main window\n", webkit_web_view_get_uri(view));
    webkit_web_view_stop_loading(view);
  }
}

void applySettings(WebKitWebView* view, const app::AppConfig& config) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, config.startUrl.starts_with("http"));
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
#ifdef TAMIRO_BENCH_PROBE
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
#endif
}

void loadStartPage(WebKitWebView* view, const app::AppConfig& config) {
#ifdef TAMIRO_BENCH_BLANK
  // The start-up benchmark's baseline: the same host with a page of one line.
  (void)config;
  webkit_web_view_load_html(view, "<script>console.info('Tamiro client started')</script>", "tamiro-app://localhost/");
#else
  webkit_web_view_load_uri(view, config.startUrl.c_str());
#endif
}

}  // namespace

Result<WebKitWebContext*> createWebContext(const app::AppConfig& config) {
  const std::string dataFolder = std::string(g_get_user_data_dir()) + "/" + config.identifier;
  const std::string cacheFolder = std::string(g_get_user_cache_dir()) + "/" + config.identifier;
  for (const auto& folder : {dataFolder, cacheFolder}) {
    if (auto made = app::ensurePrivateFolder(folder); !made) return fail(made.error());
  }
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", dataFolder.c_str(), "base-cache-directory", cacheFolder.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  registerAssetScheme(context, config.assets);
  return context;
}

Result<MainWindow> createMainWindow(const app::AppConfig& config, WebKitWebContext* context,
                                    WebKitUserContentManager* content,
                                    std::function<void(const std::string& uri)> openOutside) {
  const auto& settings = config.window;
  MainWindow main;
  main.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(main.window, settings.title.c_str());
  gtk_window_set_default_size(main.window, settings.width, settings.height);
  gtk_window_set_resizable(main.window, settings.resizable);
  gtk_window_set_decorated(main.window, settings.decorated);
  gtk_window_set_position(main.window, settings.centred ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  GdkGeometry limits{};
  limits.min_width = settings.minWidth;
  limits.min_height = settings.minHeight;
  gtk_window_set_geometry_hints(main.window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  setWindowIcon(main.window);

  main.webView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                              content, "is-controlled-by-automation",
                                              webkit_web_context_is_automation_allowed(context), nullptr));
  applySettings(main.webView, config);
  auto* guard = new NavigationGuard{config.allowedOrigin, std::move(openOutside)};
  g_signal_connect_data(main.webView, "decide-policy", G_CALLBACK(decidePolicy), guard, nullptr, GConnectFlags{});
  g_signal_connect_data(main.webView, "create", G_CALLBACK(refuseNewView), guard, nullptr, GConnectFlags{});
  g_signal_connect_data(
      main.webView, "load-changed", G_CALLBACK(guardMainFrame), guard,
      [](gpointer data, GClosure*) { delete static_cast<NavigationGuard*>(data); }, GConnectFlags{});
  keepOutsideDropsFromPage(main.webView);

  gtk_container_add(GTK_CONTAINER(main.window), GTK_WIDGET(main.webView));
  g_signal_connect(main.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect_swapped(main.webView, "close", G_CALLBACK(gtk_widget_destroy), main.window);
  loadStartPage(main.webView, config);
  if (settings.visible) gtk_widget_show_all(GTK_WIDGET(main.window));
  if (settings.focused) {
    gtk_window_present(main.window);
    gtk_widget_grab_focus(GTK_WIDGET(main.webView));
  }
  return main;
}

}  // namespace tamiro::gtk
