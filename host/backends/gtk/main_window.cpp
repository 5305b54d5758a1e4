// Window creation. A non-resizable GTK 3 window takes its size from its child's size request, so
// the content carries the size; the default size is set as well for window managers that read it.
#include "main_window.h"

#include <string>

#include "core/icon_data.h"

namespace qeta::gtk {

GtkWindow* create_main_window(const WindowSettings& settings, GtkWidget* content,
                              std::span<const std::uint8_t> icon_rgba) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(widget);
  const std::string title(settings.title);
  gtk_window_set_title(window, title.c_str());
  gtk_widget_set_name(widget, std::string(settings.label).c_str());
  const int width = static_cast<int>(settings.width);
  const int height = static_cast<int>(settings.height);
  gtk_widget_set_size_request(content, width, height);
  gtk_window_set_default_size(window, width, height);
  gtk_window_set_resizable(window, settings.resizable);
  gtk_window_set_decorated(window, settings.decorations);
  gtk_window_set_deletable(window, settings.closable);
  gtk_window_set_keep_above(window, settings.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
  gtk_window_set_focus_on_map(window, settings.focused);
  if (settings.position) {
    gtk_window_move(window, static_cast<int>(settings.position->first),
                    static_cast<int>(settings.position->second));
  }
  if (icon_rgba.size() == kWindowIconBytes) {
    // Window managers and task bars pick the size they draw from the list.
    GdkPixbuf* icon =
        gdk_pixbuf_new_from_data(icon_rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, kWindowIconSide,
                                 kWindowIconSide, kWindowIconSide * 4, nullptr, nullptr);
    GList* icons = g_list_append(nullptr, icon);
    for (int side : {128, 64, 48, 32, 16}) {
      icons = g_list_append(icons, gdk_pixbuf_scale_simple(icon, side, side, GDK_INTERP_BILINEAR));
    }
    gtk_window_set_icon_list(window, icons);
    g_list_free_full(icons, g_object_unref);
  }
  gtk_container_add(GTK_CONTAINER(window), content);
  if (settings.maximized) gtk_window_maximize(window);
  if (settings.fullscreen) gtk_window_fullscreen(window);
  return window;
}

}  // namespace qeta::gtk
