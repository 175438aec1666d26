/*
 * Hands an address to the desktop through GIO and turns a GError into a failed result that carries
 * its message.
 */
#include "gtk/default_handler.h"

#include <gio/gio.h>

namespace tamiro::gtk {

Result<void> openWithDefaultHandler(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::string message = std::string("cannot open the address: ") + error->message;
    g_error_free(error);
    return fail(message);
  }
  return {};
}

}  // namespace tamiro::gtk
