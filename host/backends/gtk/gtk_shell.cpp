// The WebKitGTK backend of the shell: one GTK 3 window holding one web view, the local origin
// served from the bundle, the bridge, the navigation policy and the bounded close.
// Everything runs on the main thread except bundle decompression (see scheme_handler.h).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <glib-unix.h>

#include <optional>
#include <string>

#include "automation.h"
#include "close_guard.h"
#include "file_dialogs.h"
#include "core/data_location.h"
#include "core/file_exchange.h"
#include "core/icon_data.h"
#include "core/local_origin.h"
#include "core/single_instance.h"
#include "core/shell.h"
#include "main_window.h"
#include "navigation_policy.h"
#include "scheme_handler.h"
#include "script_bridge.h"
#include "session_end.h"
#include "web_context.h"
#include "web_extension.h"

namespace qeta {
namespace {

class GtkShell final : public Shell {
 public:
  std::optional<ShellError> run(const ShellConfig& config) override;

 private:
  static constexpr int kRestartsAllowed = 3;
  static constexpr gint64 kRestartWindow = 60 * G_USEC_PER_SEC;

  // Set from a signal callback: a constant text, so setting it cannot throw there.
  const char* failure_ = nullptr;
  std::string start_uri_;
  gtk::FileDialogHost file_dialogs_;
  int restarts_ = 0;
  gint64 restarts_since_ = 0;
};

std::optional<ShellError> GtkShell::run(const ShellConfig& config) {
  const AppIdentity& identity = config.settings.identity;
  const WindowSettings& window_settings = config.settings.windows[0];
  // The application id names the window's class, which desktop files and docks match on.
  g_set_prgname(std::string(identity.identifier).c_str());
  g_set_application_name(std::string(window_settings.title).c_str());
  auto data_dir = data_folder(identity.identifier, process_environment(), config.options.data_dir);
  if (!data_dir) return ShellError{"no data folder: neither XDG_DATA_HOME nor HOME is set"};

  // Before the web view opens the store: a second copy must never touch it.
  std::optional<InstanceLock> instance;
  auto taken = take_data_folder(*data_dir);
  if (std::holds_alternative<AlreadyRunning>(taken)) {
    auto asked = ask_running_copy_to_show(*data_dir, std::chrono::seconds(5));
    if (auto* error = std::get_if<std::string>(&asked)) {
      g_printerr("qeta: already running on this data folder, but it did not answer: %s\n",
                 error->c_str());
    } else {
      g_printerr("qeta: already running on this data folder; its window was brought forward\n");
    }
    return std::nullopt;
  }
  if (auto* error = std::get_if<std::string>(&taken)) {
    // A read-only folder: the program still runs and the page reports each failed save.
    g_printerr("qeta: running without the single-copy lock: %s\n", error->c_str());
  } else {
    instance.emplace(std::move(std::get<InstanceLock>(taken)));
  }

  if (!gtk_init_check(nullptr, nullptr)) {
    return ShellError{"cannot open the display (is DISPLAY or WAYLAND_DISPLAY set?)"};
  }
  std::string error;
  WebKitWebContext* context = gtk::create_web_context(*data_dir, config.options.automation, error);
  if (!context) return ShellError{error};
  gtk::install_web_extension(context, *data_dir);
  gtk::register_app_scheme(context, config.bundle);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  file_dialogs_.scripted = scripted_dialog_answer(config.options.automation, process_environment());
  gtk::install_script_bridge(content, config.router, file_dialogs_);
  gtk::install_media_shim(content);
  // The start page plays a sound before any user gesture.
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, "website-policies",
                                            policies, "is-controlled-by-automation",
                                            config.options.automation ? TRUE : FALSE, nullptr));
  g_object_unref(policies);
  g_object_unref(content);
  if (config.options.automation) {
    gtk::enable_automation(context, view, identity);
    // Test runs read the page's console in the driver's log.
    webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view),
                                                                TRUE);
  }
  gtk::attach_navigation_policy(view, config.external_scope);

  // The page's process ending (a crash, or its memory limit) is survived by loading the page
  // again: what the page had stored is in the store, and the start-up restores what only the
  // automatic backup holds. A page that keeps ending is given up on, saying so.
  g_signal_connect(
      view, "web-process-terminated",
      G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self) {
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // asked for, not a failure
        auto* shell = static_cast<GtkShell*>(self);
        const gint64 now = g_get_monotonic_time();
        if (now - shell->restarts_since_ > kRestartWindow) {
          shell->restarts_since_ = now;
          shell->restarts_ = 0;
        }
        const char* what = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                               ? "the web view's process ran out of memory"
                               : "the web view's process ended unexpectedly";
        if (++shell->restarts_ <= kRestartsAllowed) {
          g_printerr("qeta: %s; loading the page again\n", what);
          webkit_web_view_load_uri(view, shell->start_uri_.c_str());
          return;
        }
        shell->failure_ = "the web view's process kept ending; it was loaded again 3 times";
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
        GtkWidget* dialog = gtk_message_dialog_new(
            GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
            GTK_BUTTONS_CLOSE,
            "The program stopped working and could not be restarted.\n\n"
            "Scores already shown as saved are kept. Please start the program again.\n\n"
            "Le programme a cessé de fonctionner et n'a pas pu redémarrer. Les scores déjà "
            "enregistrés sont conservés. Veuillez relancer le programme.");
        gtk_dialog_run(GTK_DIALOG(dialog));
        gtk_widget_destroy(dialog);
        gtk_main_quit();
      }),
      this);

  GtkWindow* window =
      gtk::create_main_window(window_settings, GTK_WIDGET(view), window_icon_rgba());
  file_dialogs_.parent = window;
  gtk::attach_close_guard(window, view);
  gtk::close_on_session_end(window);
  struct ShowRequests {
    InstanceLock* lock;
    GtkWindow* window;
  } show_requests{instance ? &*instance : nullptr, window};
  guint show_watch = 0;
  if (instance && instance->listen_fd() >= 0) {
    show_watch = g_unix_fd_add(
        instance->listen_fd(), G_IO_IN,
        +[](gint, GIOCondition, gpointer data) -> gboolean {
          auto* requests = static_cast<ShowRequests*>(data);
          if (answer_show_request(*requests->lock)) {
            gtk_window_present_with_time(requests->window, GDK_CURRENT_TIME);
          }
          return G_SOURCE_CONTINUE;
        },
        &show_requests);
  }
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  start_uri_ = app_url(window_settings.start_path);
  webkit_web_view_load_uri(view, start_uri_.c_str());
  if (window_settings.visible) gtk_widget_show_all(GTK_WIDGET(window));
  gtk_main();
  if (show_watch != 0) g_source_remove(show_watch);

  if (failure_) {
    return ShellError{failure_};
  }
  g_object_unref(context);
  return std::nullopt;
}

}  // namespace

std::unique_ptr<Shell> make_shell() {
  return std::make_unique<GtkShell>();
}

}  // namespace qeta
