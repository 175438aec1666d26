// The Tamiro desktop host: one window whose web view shows the client served
// from the asset table compiled into this executable.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/app_config.h"
#include "app/big_stack_thread.h"
#include "assets/asset_table.h"
#include "gtk/main_window.h"
#ifdef TAMIRO_AUTOMATION
#include "gtk/automation.h"
#endif

namespace {

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

struct Startup {
  tamiro::app::AppConfig config;
  WebKitWebContext* context = nullptr;
  tamiro::gtk::MainWindow main;
};

// Runs once the event loop is up: the main window, then the set-up hook.
gboolean onEventLoopReady(gpointer data) {
  auto* startup = static_cast<Startup*>(data);
  auto context = tamiro::gtk::createWebContext(startup->config);
  if (!context) fatal("Failed to setup app: " + context.error());
  startup->context = *context;
#ifdef TAMIRO_AUTOMATION
  if (g_getenv("WEBKIT_INSPECTOR_SERVER")) tamiro::gtk::allowAutomation(startup->context, &startup->main.webView);
#endif
  auto main = tamiro::gtk::createMainWindow(startup->config, startup->context);
  if (!main) fatal("Failed to setup app: " + main.error());
  startup->main = *main;
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  g_set_prgname("tamiro");
  gtk_init(&argc, &argv);

  // The configuration is built on a thread of its own with a large stack; this
  // thread waits for it and then runs the user interface.
  std::optional<tamiro::Result<tamiro::app::AppConfig>> built;
  if (!tamiro::app::runOnThreadWithStack(tamiro::app::kConfigThreadStackSize, [&built] {
        built = tamiro::app::buildAppConfig(tamiro::assets::embeddedAssetTable());
      })) {
    fatal("unable to create thread with 8MiB stack");
  }
  if (!built || !*built) {
    std::fprintf(stderr, "the generated configuration failed during creation: %s\n",
                 built ? built->error().c_str() : "no result");
    return 101;
  }

  Startup startup{std::move(**built)};
  g_set_application_name(startup.config.productName.c_str());
  g_idle_add_full(G_PRIORITY_HIGH, &onEventLoopReady, &startup, nullptr);
  gtk_main();
  return 0;
}
