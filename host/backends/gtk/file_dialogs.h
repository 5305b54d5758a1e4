// The system's file dialogs (GtkFileChooserNative: the desktop portal's dialog where there is
// one) for the bridge's save_text_file and open_text_file. One dialog at a time; the bridge's
// reply is answered when the learner has chosen or cancelled. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>

#include "core/file_exchange.h"

namespace qeta::gtk {

struct FileDialogHost {
  GtkWindow* parent = nullptr;  // the dialogs' parent, once the window exists
  // Set by the test seam: every dialog answers this at once, without showing.
  std::optional<std::optional<std::filesystem::path>> scripted;
  bool open = false;
  // Where the next dialog opens: the folder of the last file chosen (a USB stick, say), else home.
  std::filesystem::path last_folder;
};

// Shows the dialog of the request and answers reply (in context) when it closes.
void run_file_dialog(FileDialogHost& host, FileDialogRequest request, JSCContext* context,
                     WebKitScriptMessageReply* reply);

}  // namespace qeta::gtk
