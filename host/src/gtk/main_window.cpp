/*
 * Builds the program's web context and then its main window. The context needs its private data
 * and cache folders first and gets the asset scheme before it is returned. The window takes that
 * context together with the caller's content manager. Settings, navigation guard, drop filter and
 * start background are in place before the start page is loaded, and the window is shown after
 * that.
 */
#include "gtk/main_window.h"

#include <vector>

#include "gtk/asset_scheme.h"
#include "gtk/navigation_guard.h"
#include "gtk/outside_drops.h"
#include "gtk/start_background.h"
#include "gtk/window_icon.h"
#include "platform/private_folder.h"

namespace tamiro::gtk {
namespace {

void applySettings(WebKitWebView* view, const app::AppConfig& config) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, config.startUrl.starts_with("http"));
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // Composited rendering keeps GL surfaces and layer buffers in the web process:
  // 50-70 MiB more for pages like ours, while scrolling a long page took the
  // same processor time without it.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
#ifdef TAMIRO_BENCH_PROBE
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
#endif
  // The service need not list the page's custom-scheme origin in its CORS answers.
  std::vector<const gchar*> allowlist;
  // The array borrows the strings of `config`, and the null added after them marks its end for the
  // C call, which is given no length.
  for (const auto& pattern : config.corsAllowlist) allowlist.push_back(pattern.c_str());
  allowlist.push_back(nullptr);
  webkit_web_view_set_cors_allowlist(view, allowlist.data());
}

void loadStartPage(WebKitWebView* view, const app::AppConfig& config) {
#ifdef TAMIRO_BENCH_BLANK
  // The start-up benchmark's baseline: the same host with a page of one line,
  // which says when its first frame is on screen the way the client does
  // (client/core/startup/first-screen.ts): a task queued from the frame's callback.
  (void)config;
  webkit_web_view_load_html(view,
                            "<p>Tamiro</p><script>console.info('Tamiro client started');"
                            "requestAnimationFrame(() => setTimeout(() => {"
                            "performance.mark('tamiro:first-screen');"
                            "console.info('Tamiro first screen: blank');}, 0));</script>",
                            "tamiro-app://localhost/");
#else
  webkit_web_view_load_uri(view, config.startUrl.c_str());
#endif
}

}  // namespace

// The start background looks for the stored theme under this same path, so it must stay the folder
// the web context is given. A different identifier means a different folder, and the client then
// starts without its earlier data.
std::string webDataFolder(const app::AppConfig& config) {
  return std::string(g_get_user_data_dir()) + "/" + config.identifier;
}

Result<WebKitWebContext*> createWebContext(const app::AppConfig& config) {
  const std::string dataFolder = webDataFolder(config);
  const std::string cacheFolder = std::string(g_get_user_cache_dir()) + "/" + config.identifier;
  // Both folders are ensured before WebKit is handed their paths. A failure returns before any
  // WebKit object exists, so there is nothing to release.
  for (const auto& folder : {dataFolder, cacheFolder}) {
    if (auto made = platform::ensurePrivateFolder(folder); !made) return fail(made.error());
  }
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", dataFolder.c_str(), "base-cache-directory", cacheFolder.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  // The context holds its own reference to the data manager, so the local one is dropped here.
  g_object_unref(data);
  // The scheme must be known to the context before one of its views loads an address that uses it.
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
  // Only the minimum size flag is passed, so GTK ignores the other, zeroed fields of `limits`.
  gtk_window_set_geometry_hints(main.window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  setWindowIcon(main.window);

  // These properties can be set only at construction. The automation flag is copied from the
  // context, so `allowAutomation` has to run before this point to have an effect on the view.
  main.webView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                              content, "is-controlled-by-automation",
                                              webkit_web_context_is_automation_allowed(context), nullptr));
  applySettings(main.webView, config);
  // Connected before the load below, so the start page's own navigation passes the guard too.
  guardNavigation(main.webView, config.allowedOrigin, std::move(openOutside));
  keepOutsideDropsFromPage(main.webView);

  gtk_container_add(GTK_CONTAINER(main.window), GTK_WIDGET(main.webView));
  paintStartBackground(main.window, main.webView, config, webDataFolder(config));
  g_signal_connect(main.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // Swapped, so that `gtk_widget_destroy` receives the window instead of the view. When the page
  // closes itself, the window is destroyed, and its "destroy" signal then ends the main loop.
  g_signal_connect_swapped(main.webView, "close", G_CALLBACK(gtk_widget_destroy), main.window);
  loadStartPage(main.webView, config);
  if (settings.visible) gtk_widget_show_all(GTK_WIDGET(main.window));
  if (settings.focused) {
    gtk_window_present(main.window);
    // Focus goes to the view so that typing reaches the page without a click first.
    gtk_widget_grab_focus(GTK_WIDGET(main.webView));
  }
  return main;
}

}  // namespace tamiro::gtk
