// The Tamiro desktop host on Windows: one window whose WebView2 shows the
// client served from the asset table compiled into this executable, a small
// call channel for the page, tamiro:// deep links and one instance per user.

#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/app_config.h"
#include "app/in_process_origin.h"
#include "assets/asset_table.h"
#include "bridge/command_router.h"
#include "bridge/deep_links.h"
#include "bridge/event_hub.h"
#include "bridge/second_instance.h"
#include "platform/big_stack_thread.h"
#include "platform/scheme_registration.h"
#include "win/current_user_registry.h"
#include "win/default_handler.h"
#include "win/instance_pipe.h"
#include "win/launch_facts.h"
#include "win/main_window.h"
#include "win/web_view.h"
#include "win/wide_text.h"

namespace {

using namespace tamiro;

// The exit status of a later launch whose arguments the running window was not given.
constexpr int kRefusedLaunch = 2;
// The status of a fatal start: what an abort ends with, without the runtime's dialog.
constexpr UINT kFatalStatus = 3;

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  ExitProcess(kFatalStatus);
}

struct Host {
  app::AppConfig config;
  std::unique_ptr<win::InstancePipe> instance;
  bridge::DeepLinkState deepLinks;
  bridge::EventHub events;
  std::unique_ptr<bridge::HostServices> services;
  HWND window = nullptr;
  win::MainWindowEvents windowEvents;
  std::unique_ptr<win::WebView> webView;
};

bridge::WindowFacts windowFacts(const Host& host) {
  bridge::WindowFacts facts;
  facts.label = host.config.window.label;
  facts.title = host.config.window.title;
  RECT client{};
  RECT outer{};
  GetClientRect(host.window, &client);
  GetWindowRect(host.window, &outer);
  const double scale = GetDpiForWindow(host.window) / static_cast<double>(USER_DEFAULT_SCREEN_DPI);
  facts.scaleFactor = scale;
  facts.innerWidth = client.right - client.left;
  facts.innerHeight = client.bottom - client.top;
  facts.outerWidth = outer.right - outer.left;
  facts.outerHeight = outer.bottom - outer.top;
  facts.x = outer.left;
  facts.y = outer.top;
  facts.focused = GetForegroundWindow() == host.window;
  facts.maximized = IsZoomed(host.window) != FALSE;
  facts.minimized = IsIconic(host.window) != FALSE;
  facts.visible = IsWindowVisible(host.window) != FALSE;
  return facts;
}

// The single-instance callback: runs on the user-interface thread for every
// later launch. It never raises the window.
void onSecondInstance(Host& host, const bridge::InstanceMessage& message) {
  const auto deliveries = bridge::handleSecondInstance(message.arguments, host.deepLinks, host.events);
  if (!deliveries.empty() && host.webView) {
    host.webView->deliver(deliveries, bridge::kDeepLinkEvent, *host.deepLinks.current());
  }
  std::printf("%s\n", bridge::secondInstanceDiagnostic(message.arguments).c_str());
  std::fflush(stdout);
}

// Every start writes the registration again, so a moved executable registers
// its new path.
Result<void> registerScheme(const app::AppConfig& config) {
  auto executable = win::executablePath();
  if (!executable) return fail(executable.error());
  win::CurrentUserRegistry registry;
  return platform::registerSchemeInRegistry(registry, bridge::kDeepLinkScheme, config.identifier, *executable);
}

// The main window and its web view, then the set-up hook. The web view comes
// up asynchronously; its failure arrives through the message loop.
void setUp(Host& host) {
  host.services = std::make_unique<bridge::HostServices>(
      bridge::HostServices{host.events, host.deepLinks, host.config.productName, host.config.version,
                           &win::openWithDefaultHandler, [&host] { return windowFacts(host); },
                           [&host](const auto& deliveries, const auto& event, const auto& payload) {
                             if (host.webView) host.webView->deliver(deliveries, event, payload);
                           }});
  host.windowEvents.resized = [&host](RECT client) {
    if (host.webView) host.webView->resize(client);
  };
  host.windowEvents.handOver = [&host](LPARAM data) {
    const std::unique_ptr<bridge::InstanceMessage> message(reinterpret_cast<bridge::InstanceMessage*>(data));
    onSecondInstance(host, *message);
  };
  host.windowEvents.fatal = [](LPARAM data) {
    const std::unique_ptr<std::string> why(reinterpret_cast<std::string*>(data));
    fatal("Failed to setup app: " + *why);
  };
  auto window = win::createMainWindow(host.config.window, host.windowEvents);
  if (!window) fatal("Failed to setup app: " + window.error());
  host.window = *window;
  const auto reportFailure = [window = host.window](const std::string& why) {
    PostMessageW(window, win::kFatalMessage, 0, reinterpret_cast<LPARAM>(new std::string(why)));
  };
  auto webView = win::WebView::start(host.window, host.config, *host.services, {reportFailure});
  if (webView) {
    host.webView = std::move(*webView);
  } else {
    reportFailure(webView.error());
  }
  host.instance->listen([window = host.window](bridge::InstanceMessage message) {
    auto* handed = new bridge::InstanceMessage(std::move(message));
    if (!PostMessageW(window, win::kHandOverMessage, 0, reinterpret_cast<LPARAM>(handed))) delete handed;
  });

  if (auto registered = registerScheme(host.config); !registered) fatal("Failed to setup app: " + registered.error());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*show*/) {
  const std::vector<std::string> arguments = win::launchArguments();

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
  // WebView2 is given the asset table under a host name of its own.
  if (host.config.allowedOrigin == app::kInProcessOrigin) {
    host.config.allowedOrigin = win::kWindowsOrigin;
    host.config.startUrl = std::string(win::kWindowsOrigin) + "/";
  }

  // A later launch hands its arguments to the running instance and ends here,
  // before any window.
  auto acquired = win::InstancePipe::acquire(host.config.identifier, {win::workingDirectory(), arguments});
  if (!acquired) fatal("an error occurred while running the application: " + acquired.error());
  if (acquired->refusal) {
    std::fprintf(stderr, "tamiro: %s\n", acquired->refusal->c_str());
    return kRefusedLaunch;
  }
  if (!acquired->first) return 0;
  host.instance = std::move(acquired->first);

  if (const auto link = bridge::deepLinkFromArguments(arguments)) host.deepLinks.replace(*link);

  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) fatal("Failed to setup app: cannot start COM");
  setUp(host);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  host.webView.reset();
  CoUninitialize();
  return 0;
}
