/*
 * Turns away drags from other programs by answering the view's drag signals before WebKit's own
 * handling. TRUE ends the signal for an outside drag; FALSE lets WebKit handle one that began in
 * this process.
 */
#include "gtk/outside_drops.h"

namespace tamiro::gtk {
namespace {

// A drag from another program has no source widget in this process.
bool comesFromOutside(GdkDragContext* context) { return gtk_drag_get_source_widget(context) == nullptr; }

gboolean refuseMotion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!comesFromOutside(context)) return FALSE;
  // An action of zero tells the source that it cannot drop here.
  gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
  return TRUE;
}

gboolean refuseDrop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!comesFromOutside(context)) return FALSE;
  // The drop is reported as failed, and the source is told not to delete its data.
  gtk_drag_finish(context, FALSE, FALSE, time);
  return TRUE;
}

}  // namespace

void keepOutsideDropsFromPage(WebKitWebView* view) {
  g_signal_connect(view, "drag-motion", G_CALLBACK(refuseMotion), nullptr);
  g_signal_connect(view, "drag-drop", G_CALLBACK(refuseDrop), nullptr);
}

}  // namespace tamiro::gtk
