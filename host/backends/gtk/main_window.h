// The top-level window from the window settings: title, fixed logical size, decorations, icon.
// Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <span>

#include "core/app_settings.h"

namespace qeta::gtk {

// content is placed in the window and sized to the window's width and height.
// icon_rgba: 256 x 256 RGBA pixels, or empty for the window system's default icon.
GtkWindow* create_main_window(const WindowSettings& settings, GtkWidget* content,
                              std::span<const std::uint8_t> icon_rgba);

}  // namespace qeta::gtk
