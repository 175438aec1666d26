#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_config.h"
#include "bridge/command_router.h"
#include "support/result.h"

namespace tamiro::win {

// The origin WebView2 is given for the asset table: a .localhost host name
// never reaches the network, and every request to it is answered from the
// table in process.
inline constexpr char kWindowsOrigin[] = "https://tamiro.localhost";

// The WebView2 controller in the main window: the in-process origin, the page
// bridge, the navigation guard and new windows sent to the default handler.
class WebView {
 public:
  struct Callbacks {
    std::function<void(const std::string& error)> failed;  // the runtime is missing or refused to start
  };

  // Starts the runtime for `window`; the page loads once it is up. An error
  // here or later in `failed` means no web view can be shown.
  static Result<std::unique_ptr<WebView>> start(HWND window, const app::AppConfig& config,
                                                bridge::HostServices& services, Callbacks callbacks);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  void resize(RECT client);
  void deliver(const std::vector<bridge::EventDelivery>& deliveries, const std::string& event,
               const nlohmann::json& payload);

  struct Engine;

 private:
  WebView() = default;
  std::unique_ptr<Engine> engine_;
};

// The WebView2 runtime's version, or why none can be used.
Result<std::string> installedRuntimeVersion();

}  // namespace tamiro::win
