// The ways a session can end other than the close button: SIGTERM, SIGINT and SIGHUP (log-out,
// shutdown, a terminal closing) and the loss of the display. Each takes the window's bounded close
// (close_guard.h), so store writes in flight finish first; the page process survives the display's
// loss through the program's extension in it (display_guard_extension.cpp). Main thread only.
#pragma once

#include <gtk/gtk.h>

namespace qeta::gtk {

// Call once, after attach_close_guard, with the program's only window.
void close_on_session_end(GtkWindow* window);

}  // namespace qeta::gtk
