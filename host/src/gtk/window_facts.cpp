/*
 * Takes a snapshot of the main window's state for the bridge. GTK gives sizes and positions in
 * logical pixels; they are multiplied by the window's scale factor, so at scale 2 a width of 800
 * is reported as 1600. The inner size is that of the web view, the outer size that of the window.
 */
#include "gtk/window_facts.h"

#include "gtk/start_background.h"

namespace tamiro::gtk {

bridge::WindowFacts windowFacts(const MainWindow& main, const std::string& label) {
  bridge::WindowFacts facts;
  facts.label = label;
  // Without a window only the label is filled in.
  if (!main.window) return facts;
  GtkWidget* window = GTK_WIDGET(main.window);
  const int scale = gtk_widget_get_scale_factor(window);
  facts.scaleFactor = scale;
  // GTK returns null for an unset title, which a string cannot be assigned from.
  facts.title = gtk_window_get_title(main.window) ? gtk_window_get_title(main.window) : "";
  GtkAllocation inner{};
  gtk_widget_get_allocation(GTK_WIDGET(main.webView), &inner);
  facts.innerWidth = inner.width * scale;
  facts.innerHeight = inner.height * scale;
  int width = 0, height = 0, x = 0, y = 0;
  gtk_window_get_size(main.window, &width, &height);
  gtk_window_get_position(main.window, &x, &y);
  facts.outerWidth = width * scale;
  facts.outerHeight = height * scale;
  facts.x = x * scale;
  facts.y = y * scale;
  facts.focused = gtk_window_is_active(main.window);
  facts.maximized = gtk_window_is_maximized(main.window);
  facts.visible = gtk_widget_get_visible(window);
  facts.resizable = gtk_window_get_resizable(main.window);
  facts.decorated = gtk_window_get_decorated(main.window);
  // A window not yet realised has no GdkWindow; minimized and fullscreen then keep their initial
  // values.
  if (GdkWindow* surface = gtk_widget_get_window(window)) {
    const GdkWindowState state = gdk_window_get_state(surface);
    facts.minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    facts.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  }
  facts.theme = desktopPrefersDark() ? "dark" : "light";
  return facts;
}

}  // namespace tamiro::gtk
