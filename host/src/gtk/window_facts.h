#pragma once

#include <string>

#include "bridge/command_router.h"
#include "gtk/main_window.h"

namespace tamiro::gtk {

// What the page may read about the main window right now.
bridge::WindowFacts windowFacts(const MainWindow& main, const std::string& label);

}  // namespace tamiro::gtk
