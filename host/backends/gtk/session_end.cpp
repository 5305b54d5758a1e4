// Signals through GLib's main loop (never in a signal handler), display loss through Xlib's I/O
// error hooks: GDK's own hook ends the process at once, which would cut off the page's writes.
#include "session_end.h"

#include <glib-unix.h>

#include <csignal>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "close_guard.h"

namespace qeta::gtk {
namespace {

GtkWindow* g_window = nullptr;  // the window the session's end closes; cleared when destroyed

gboolean close_window(gpointer) {
  if (g_window) request_window_close(g_window);
  return G_SOURCE_REMOVE;
}

#ifdef GDK_WINDOWING_X11
// Xlib calls the handler, then the exit handler; returning from both leaves the connection marked
// dead (every later call on it returns at once) and the process alive for the bounded close.
int on_display_lost(Display*) {
  return 0;
}

void on_display_lost_exit(Display*, void*) {
  static bool reported = false;
  if (!reported) {
    reported = true;
    g_printerr("qeta: the connection to the display was lost; closing\n");
    g_idle_add(close_window, nullptr);
  }
}
#endif

}  // namespace

void close_on_session_end(GtkWindow* window) {
  g_window = window;
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { g_window = nullptr; }),
                   nullptr);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, close_window, nullptr);

  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  g_signal_connect(display, "closed", G_CALLBACK(+[](GdkDisplay*, gboolean, gpointer) {
                     g_idle_add(close_window, nullptr);
                   }),
                   nullptr);
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display)) {
    XSetIOErrorHandler(on_display_lost);
    XSetIOErrorExitHandler(gdk_x11_display_get_xdisplay(display), on_display_lost_exit, nullptr);
  }
#endif
}

}  // namespace qeta::gtk
