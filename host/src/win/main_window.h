#pragma once

#include <windows.h>

#include <functional>

#include "app/app_config.h"
#include "support/result.h"

namespace tamiro::win {

// Messages the user-interface thread takes from other threads.
inline constexpr UINT kHandOverMessage = WM_APP + 1;  // lParam: a bridge::InstanceMessage* to take over
inline constexpr UINT kFatalMessage = WM_APP + 2;     // lParam: a std::string* with the error's text

struct MainWindowEvents {
  std::function<void(RECT client)> resized;
  std::function<void(LPARAM)> handOver;
  std::function<void(LPARAM)> fatal;
};

// The main window at its inner size in logical pixels, scaled for the
// monitor's DPI, never smaller than the minimum; placed by the system.
Result<HWND> createMainWindow(const app::MainWindowSettings& settings, MainWindowEvents& events);

}  // namespace tamiro::win
