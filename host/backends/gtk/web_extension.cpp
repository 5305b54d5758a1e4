// Writes the carried extension out and points the context at it.
#include "web_extension.h"

#include <glib.h>

#include <string>
#include <string_view>

extern "C" const char qeta_display_guard_extension_start[];
extern "C" const char qeta_display_guard_extension_end[];

namespace qeta::gtk {

void install_web_extension(WebKitWebContext* context, const std::filesystem::path& data_dir) {
  const std::string_view bytes(qeta_display_guard_extension_start,
                               static_cast<std::size_t>(qeta_display_guard_extension_end -
                                                        qeta_display_guard_extension_start));
  const std::filesystem::path folder = data_dir / "cache" / "web-extension";
  const std::string file = (folder / "libqeta-display-guard.so").string();
  gchar* present = nullptr;
  gsize length = 0;
  bool same = g_file_get_contents(file.c_str(), &present, &length, nullptr) &&
              std::string_view(present, length) == bytes;
  g_free(present);
  GError* error = nullptr;
  // Written whole under a new name and renamed: a page process never loads half a file.
  if (!same && (g_mkdir_with_parents(folder.string().c_str(), 0700) != 0 ||
                !g_file_set_contents(file.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                                     &error))) {
    g_printerr("qeta: running without the page process extension: %s\n",
               error ? error->message : g_strerror(errno));
    if (error) g_error_free(error);
    return;
  }
  webkit_web_context_set_web_extensions_directory(context, folder.string().c_str());
}

}  // namespace qeta::gtk
