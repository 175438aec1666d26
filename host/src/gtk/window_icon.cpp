/*
 * Decodes the embedded PNG with a GdkPixbufLoader and sets it on a window; when a step fails, the
 * window keeps the icon it had.
 */
#include "gtk/window_icon.h"

#include <cstdint>
#include <span>

std::span<const std::uint8_t> windowIconPng();  // generated from assets/icons/32x32.png

namespace tamiro::gtk {

void setWindowIcon(GtkWindow* window) {
  const auto png = windowIconPng();
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) return;
  if (gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
    // The loader owns the pixbuf, so it is used before the unref and not released here.
    if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader)) gtk_window_set_icon(window, icon);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
}

}  // namespace tamiro::gtk
