#pragma once

#include <gtk/gtk.h>

namespace tamiro::gtk {

// Gives the window the 32 by 32 icon compiled into the program.
void setWindowIcon(GtkWindow* window);

}  // namespace tamiro::gtk
