// The application's fixed identity, window and packaging settings, as the shell consumes them.
// Everything here is a compile-time constant or built once at start; a Windows backend reads the
// same values (version resource, icon group) so nothing platform-specific lives in a backend.
// Thread-safe: immutable after construction.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/version.h"

namespace qeta {

struct AppIdentity {
  std::string_view product_name;
  std::string_view version_text;
  Version version;
  std::string_view identifier;  // also the Linux application id and the data folder name
  std::string_view description;
};

// Sizes are logical pixels. Optional fields are "none": the window system or the web view decides.
struct WindowSettings {
  std::string_view label;
  std::string_view start_path;  // relative to the local origin
  std::string_view title;
  double width = 0;
  double height = 0;
  std::optional<std::pair<double, double>> position;
  std::optional<std::pair<double, double>> min_size;
  std::optional<std::pair<double, double>> max_size;
  bool resizable = false;
  bool minimizable = true;
  bool maximizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool visible = true;
  bool focused = true;
  bool decorations = true;
  bool transparent = false;
  bool always_on_top = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool file_drop_by_shell = true;
  std::optional<std::string_view> user_agent;
};

inline constexpr std::array<std::string_view, 5> kPackagingIcons = {
    "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
    "icons/icon.ico"};

// Telephone and SMS links carry international numbers ("tel:+237..."), so both schemes take an
// optional "+" before the number; mail and web addresses need a word character after the scheme.
inline constexpr std::string_view kExternalOpenPattern =
    R"(^((mailto:\w+)|(tel:\+?\w+)|(sms:\+?\w+)|(https?://\w+)).+)";

struct AppSettings {
  AppIdentity identity;
  std::array<WindowSettings, 1> windows;
};

// Builds the settings; parses the version text. Cannot fail: every input is a constant.
AppSettings make_app_settings();

}  // namespace qeta
