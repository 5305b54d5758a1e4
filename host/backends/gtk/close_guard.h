// Closing waits for the page's pending store writes: a write still in flight when the view is
// destroyed is lost. On a close request (window manager or the view's own close) the page's
// qetaStoreIdle() is awaited, for at most kCloseWaitLimit, then the window is destroyed. A promise
// that nothing references any more can never settle; WebKit reports it and the window closes.
// Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>

namespace qeta::gtk {

inline constexpr std::chrono::seconds kCloseWaitLimit{10};

void attach_close_guard(GtkWindow* window, WebKitWebView* view);

// Starts the same bounded close as the close button; nothing happens for a window without a
// guard or one already closing.
void request_window_close(GtkWindow* window);

}  // namespace qeta::gtk
