// The Tamiro desktop host: one window whose web view shows the client served
// from the asset table compiled into this executable, a small call channel for
// the page, tamiro:// deep links and one instance per user.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "assets/asset_table.h"
#include "bridge/command_router.h"
#include "bridge/deep_links.h"
#include "bridge/event_hub.h"
#include "bridge/open_url_policy.h"
#include "bridge/second_instance.h"
#include "downloads/download_outcome.h"
#include "gtk/default_handler.h"
#include "gtk/display_connection.h"
#include "gtk/download_saver.h"
#include "gtk/main_window.h"
#include "gtk/page_bridge.h"
#include "gtk/window_facts.h"
#include "platform/big_stack_thread.h"
#include "platform/runtime_folder.h"
#include "platform/scheme_registration.h"
#include "platform/single_instance.h"
#ifdef TAMIRO_AUTOMATION
#include "gtk/automation.h"
#endif

namespace {

using namespace tamiro;

// The exit status of a later launch whose arguments the running window was not given.
constexpr int kRefusedLaunch = 2;

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string workingDirectory() {
  std::unique_ptr<gchar, decltype(&g_free)> cwd(g_get_current_dir(), &g_free);
  return cwd.get();
}

struct Host {
  app::AppConfig config;
  std::unique_ptr<platform::SingleInstance> instance;
  bridge::DeepLinkState deepLinks;
  bridge::EventHub events;
  std::unique_ptr<bridge::HostServices> services;
  std::unique_ptr<gtk::PageBridge> pageBridge;
  gtk::MainWindow main;
};

// The single-instance callback: runs on the user-interface thread for every
// later launch. It never raises the window.
void onSecondInstance(Host& host, const bridge::InstanceMessage& message) {
  const auto deliveries = bridge::handleSecondInstance(message.arguments, host.deepLinks, host.events);
  if (!deliveries.empty()) host.pageBridge->deliver(deliveries, bridge::kDeepLinkEvent, *host.deepLinks.current());
  std::printf("%s\n", bridge::secondInstanceDiagnostic(message.arguments).c_str());
  std::fflush(stdout);
}

void openOutside(const std::string& uri) {
  if (!bridge::isOpenablePath(uri)) {
    g_printerr("tamiro: refused to open %s\n", uri.c_str());
    return;
  }
  if (auto opened = gtk::openWithDefaultHandler(uri); !opened) g_printerr("tamiro: %s\n", opened.error().c_str());
}

// Every start writes the registration again, so a moved executable registers
// its new path; an installed program leaves the scheme to its installed entry.
Result<void> registerScheme(const app::AppConfig& config) {
  auto executable = platform::currentExecutablePath();
  if (!executable) return fail(executable.error());
  platform::DesktopLocations locations{g_get_user_data_dir(), g_get_user_config_dir(), {}};
  for (const gchar* const* folder = g_get_system_data_dirs(); *folder != nullptr; ++folder) {
    locations.systemDataDirs.emplace_back(*folder);
  }
  auto registered =
      platform::registerSchemeWithDesktop(locations, bridge::kDeepLinkScheme, config.identifier, *executable);
  if (!registered) return fail(registered.error());
  return {};
}

// Runs once the event loop is up: the main window, then the set-up hook.
gboolean onEventLoopReady(gpointer data) {
  auto& host = *static_cast<Host*>(data);
  auto context = gtk::createWebContext(host.config);
  if (!context) fatal("Failed to setup app: " + context.error());

  host.services = std::make_unique<bridge::HostServices>(bridge::HostServices{
      host.events, host.deepLinks, host.config.productName, host.config.version, &gtk::openWithDefaultHandler,
      [&host] { return gtk::windowFacts(host.main, host.config.window.label); },
      [&host](const auto& deliveries, const auto& event, const auto& payload) {
        host.pageBridge->deliver(deliveries, event, payload);
      }});
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  host.pageBridge = std::make_unique<gtk::PageBridge>(content, host.config.allowedOrigin, *host.services);
  gtk::saveDownloads(*context, host.config.allowedOrigin, [&host](const downloads::DownloadOutcome& outcome) {
    host.pageBridge->deliver(host.events.toEveryone(downloads::kDownloadFinishedEvent),
                             downloads::kDownloadFinishedEvent, downloads::toPayload(outcome));
  });
#ifdef TAMIRO_AUTOMATION
  if (g_getenv("WEBKIT_INSPECTOR_SERVER")) gtk::allowAutomation(*context, &host.main.webView);
#endif
  auto main = gtk::createMainWindow(host.config, *context, content, &openOutside);
  g_object_unref(content);
  if (!main) fatal("Failed to setup app: " + main.error());
  host.main = *main;
  host.pageBridge->attach(host.main.webView);
  host.instance->listen([&host](const bridge::InstanceMessage& message) { onSecondInstance(host, message); });

  if (auto registered = registerScheme(host.config); !registered) fatal("Failed to setup app: " + registered.error());
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  g_set_prgname("tamiro");

  // The configuration is built on a thread of its own with a large stack; this
  // thread waits for it and then runs the user interface.
  std::optional<Result<app::AppConfig>> built;
  if (!platform::runOnThreadWithStack(platform::kConfigThreadStackSize,
                                      [&built] { built = app::buildAppConfig(assets::embeddedAssetTable()); })) {
    fatal("unable to create thread with 8MiB stack");
  }
  if (!built || !*built) {
    std::fprintf(stderr, "the generated configuration failed during creation: %s\n",
                 built ? built->error().c_str() : "no result");
    return 101;
  }
  Host host;
  host.config = std::move(**built);

  // A later launch hands its arguments to the running instance and ends here,
  // before any window.
  auto folder = platform::userRuntimeFolder(host.config.identifier);
  if (!folder) fatal("an error occurred while running the application: " + folder.error());
  auto acquired = platform::SingleInstance::acquire(*folder, host.config.identifier, {workingDirectory(), arguments});
  if (!acquired) fatal("an error occurred while running the application: " + acquired.error());
  if (acquired->refusal) {
    std::fprintf(stderr, "tamiro: %s\n", acquired->refusal->c_str());
    return kRefusedLaunch;
  }
  if (!acquired->first) return 0;
  host.instance = std::move(acquired->first);

  if (const auto link = bridge::deepLinkFromArguments(arguments)) host.deepLinks.replace(*link);

  if (!gtk::openDisplay(argc, argv)) fatal("Failed to setup app: cannot open the display");
  g_set_application_name(host.config.productName.c_str());
  g_idle_add_full(G_PRIORITY_HIGH, &onEventLoopReady, &host, nullptr);
  gtk_main();
  return 0;
}
