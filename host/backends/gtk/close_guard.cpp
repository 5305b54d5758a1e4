// The bounded wait between a close request and the window's destruction.
#include "close_guard.h"

namespace qeta::gtk {
namespace {

// A page without the store module answers at once.
constexpr char kAwaitStoreIdle[] =
    "if (typeof qetaStoreIdle === 'function') await qetaStoreIdle(); return true;";

struct CloseGuard {
  GtkWindow* window;
  WebKitWebView* view;
  GCancellable* cancellable = g_cancellable_new();
  guint timeout = 0;
  bool closing = false;
  bool destroyed = false;
};

void finish_close(CloseGuard* guard) {
  if (guard->destroyed) return;
  guard->destroyed = true;
  if (guard->timeout != 0) g_source_remove(guard->timeout);
  guard->timeout = 0;
  g_cancellable_cancel(guard->cancellable);
  gtk_widget_destroy(GTK_WIDGET(guard->window));
}

void on_store_idle(GObject* view, GAsyncResult* result, gpointer user_data) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) g_object_unref(value);
  if (error) {
    bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (!cancelled) g_printerr("qeta: waiting for pending writes failed: %s\n", error->message);
    g_error_free(error);
    if (cancelled) return;  // the guard may be gone
  }
  finish_close(static_cast<CloseGuard*>(user_data));
}

void request_close(CloseGuard* guard) {
  if (guard->closing) return;
  guard->closing = true;
  guard->timeout = g_timeout_add_seconds(
      static_cast<guint>(kCloseWaitLimit.count()),
      [](gpointer data) -> gboolean {
        auto* g = static_cast<CloseGuard*>(data);
        g->timeout = 0;
        g_printerr("qeta: pending writes did not finish in time; closing anyway\n");
        finish_close(g);
        return G_SOURCE_REMOVE;
      },
      guard);
  webkit_web_view_call_async_javascript_function(guard->view, kAwaitStoreIdle, -1, nullptr, nullptr,
                                                 nullptr, guard->cancellable, on_store_idle, guard);
}

constexpr char kGuardKey[] = "qeta-close-guard";

}  // namespace

void request_window_close(GtkWindow* window) {
  auto* guard = static_cast<CloseGuard*>(g_object_get_data(G_OBJECT(window), kGuardKey));
  if (guard) request_close(guard);
}

void attach_close_guard(GtkWindow* window, WebKitWebView* view) {
  auto* guard = new CloseGuard{window, view};
  g_object_set_data(G_OBJECT(window), kGuardKey, guard);
  g_signal_connect(window, "delete-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     request_close(static_cast<CloseGuard*>(data));
                     return TRUE;  // destroyed later, by finish_close
                   }),
                   guard);
  // window.close() from the page, and WebKitWebDriver closing its window.
  g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                     request_close(static_cast<CloseGuard*>(data));
                   }),
                   guard);
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* g = static_cast<CloseGuard*>(data);
                     g_object_set_data(G_OBJECT(g->window), kGuardKey, nullptr);
                     g->destroyed = true;
                     if (g->timeout != 0) g_source_remove(g->timeout);
                     g_cancellable_cancel(g->cancellable);
                     g_object_unref(g->cancellable);
                     delete g;
                   }),
                   guard);
}

}  // namespace qeta::gtk
