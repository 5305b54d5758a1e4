// Storage and context set-up.
#include "web_context.h"

#include <glib/gstdio.h>

namespace qeta::gtk {

WebKitWebContext* create_web_context(const std::filesystem::path& data_dir, bool automation,
                                     std::string& error) {
  const std::string data = data_dir.string();
  const std::string cache = (data_dir / "cache").string();
  if (g_mkdir_with_parents(data.c_str(), 0700) != 0) {
    error = "cannot create the data folder " + data + ": " + g_strerror(errno);
    return nullptr;
  }
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  if (webkit_website_data_manager_is_ephemeral(manager)) {
    g_object_unref(manager);
    error = "the web view's storage would not persist";
    return nullptr;
  }
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  webkit_website_data_manager_set_itp_enabled(manager, FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_set_automation_allowed(context, automation);
  return context;
}

}  // namespace qeta::gtk
