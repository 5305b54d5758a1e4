// A dialog's answer goes through complete_file_dialog (core), which reads or writes the file; the
// page receives only the reply.
#include "file_dialogs.h"

#include <memory>
#include <string>

#include "core/bridge_message.h"
#include "core/callback_guard.h"

namespace qeta::gtk {
namespace {

struct PendingDialog {
  FileDialogHost* host;
  FileDialogRequest request;
  JSCContext* context;
  WebKitScriptMessageReply* reply;
  GtkFileChooserNative* dialog = nullptr;
  std::optional<std::filesystem::path> scripted_choice;

  ~PendingDialog() {
    host->open = false;
    if (dialog) g_object_unref(dialog);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
};

void send(PendingDialog& pending, const CommandReply& reply) {
  BridgeReply answer = encode_command_reply(reply);
  if (auto* success = std::get_if<BridgeSuccess>(&answer)) {
    JSCValue* value = jsc_value_new_string(pending.context, success->json_text.c_str());
    webkit_script_message_reply_return_value(pending.reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(
        pending.reply, std::get<CommandError>(answer).message.c_str());
  }
}

void finish(PendingDialog* pending, const std::optional<std::filesystem::path>& chosen) {
  std::unique_ptr<PendingDialog> owned(pending);
  guarded(
      "the file dialog", [&] { send(*owned, complete_file_dialog(owned->request, chosen)); },
      [&] { webkit_script_message_reply_return_error_message(owned->reply, "internal error"); });
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::optional<std::filesystem::path> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    std::unique_ptr<char, decltype(&g_free)> name(
        gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)), &g_free);
    if (!name) {
      // A place without a local path (a remote share seen through the file manager).
      auto* pending = static_cast<PendingDialog*>(data);
      std::unique_ptr<PendingDialog> owned(pending);
      webkit_script_message_reply_return_error_message(
          owned->reply, "the chosen place is not a folder of this computer");
      return;
    }
    chosen = std::filesystem::path(name.get());
    static_cast<PendingDialog*>(data)->host->last_folder = chosen->parent_path();
  }
  finish(static_cast<PendingDialog*>(data), chosen);
}

GtkFileFilter* json_filter(const std::string& name) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, (name + " (*.json)").c_str());
  gtk_file_filter_add_pattern(filter, "*.json");
  gtk_file_filter_add_pattern(filter, "*.JSON");
  return filter;
}

}  // namespace

void run_file_dialog(FileDialogHost& host, FileDialogRequest request, JSCContext* context,
                     WebKitScriptMessageReply* reply) {
  if (host.open) {
    webkit_script_message_reply_return_error_message(reply, "a file dialog is already open");
    return;
  }
  host.open = true;
  auto* pending = new PendingDialog{&host,
                                    std::move(request),
                                    static_cast<JSCContext*>(g_object_ref(context)),
                                    webkit_script_message_reply_ref(reply),
                                    nullptr,
                                    std::nullopt};
  if (host.scripted) {
    // As a real dialog does, the answer comes from the event loop, after this call returns.
    pending->scripted_choice = *host.scripted;
    g_idle_add_once(
        [](gpointer data) {
          auto* pending = static_cast<PendingDialog*>(data);
          finish(pending, pending->scripted_choice);
        },
        pending);
    return;
  }
  const bool save = pending->request.kind == FileDialogKind::kSave;
  pending->dialog = gtk_file_chooser_native_new(
      pending->request.title.c_str(), host.parent,
      save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(pending->dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  const std::string folder =
      host.last_folder.empty() ? std::string(g_get_home_dir()) : host.last_folder.string();
  gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  gtk_file_chooser_add_filter(chooser, json_filter(pending->request.filter_name));
  if (save) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, pending->request.suggested_name.c_str());
  } else {
    GtkFileFilter* all = gtk_file_filter_new();
    gtk_file_filter_set_name(all, "*");
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_chooser_add_filter(chooser, all);
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(pending->dialog), TRUE);
  g_signal_connect(pending->dialog, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(pending->dialog));
}

}  // namespace qeta::gtk
