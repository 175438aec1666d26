/*
 * Initialises GTK, trying about ten times a second for up to five seconds while the environment
 * names a display. Without such a name the first failure is final, since waiting could not help.
 */
#include "gtk/display_connection.h"

#include <gtk/gtk.h>

#include <initializer_list>

namespace tamiro::gtk {
namespace {

constexpr gint64 kDisplayPatienceMicroseconds = gint64{5} * G_USEC_PER_SEC;
constexpr gulong kRetryMicroseconds = G_USEC_PER_SEC / 10;

// A variable that is set but empty does not count as naming a display.
bool namesADisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = g_getenv(variable);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

bool openDisplay(int& argc, char**& argv) {
  const gint64 deadline = g_get_monotonic_time() + kDisplayPatienceMicroseconds;
  // A later call parses no arguments again; it only tries the display anew.
  for (bool first = true; !gtk_init_check(&argc, &argv); first = false) {
    if (!namesADisplay() || g_get_monotonic_time() >= deadline) return false;
    // `first` is true only after the first failure, so this is printed once.
    if (first) g_printerr("tamiro: the display refused the connection; trying again for a few seconds\n");
    g_usleep(kRetryMicroseconds);
  }
  return true;
}

}  // namespace tamiro::gtk
