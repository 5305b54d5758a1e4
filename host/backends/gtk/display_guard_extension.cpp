// Loaded into the web view's page process: the page process holds a display connection of its
// own, and GDK's handler for that connection's loss ends the process at once, cutting off any
// store write in flight. Here the loss only marks the connection dead (every later call on it
// returns at once); the page keeps running, and the host, which lost its display too, closes the
// window through its bounded close, which waits for the page's writes.
#include <gdk/gdk.h>
#include <webkit2/webkit-web-extension.h>

#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

namespace {

#ifdef GDK_WINDOWING_X11
int on_display_lost(Display*) {
  return 0;
}

void on_display_lost_exit(Display*, void*) {}
#endif

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gdk_display_get_default();
  if (display && GDK_IS_X11_DISPLAY(display)) {
    XSetIOErrorHandler(on_display_lost);
    XSetIOErrorExitHandler(gdk_x11_display_get_xdisplay(display), on_display_lost_exit, nullptr);
  }
#endif
}
