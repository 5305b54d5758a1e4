// The one place the program's identity and window list are written down.
#include "core/app_settings.h"

#include <cstdlib>

namespace qeta {

AppSettings make_app_settings() {
  constexpr std::string_view kVersionText = "0.0.2";
  std::optional<Version> version = parse_version(kVersionText);
  if (!version) std::abort();  // a constant; a typo here must not ship

  AppSettings settings{
      .identity =
          {
              .product_name = "Qeta-Zudadir-Raveveziz-Valdoria-en",
              .version_text = kVersionText,
              .version = *version,
              .identifier = "en-raveveziz.davizov.qeta-app",
              .description = "Qeta Zudadir Desktop",
          },
      .windows = {},
  };
  WindowSettings& main = settings.windows[0];
  main.label = "main";
  main.start_path = "index.html";
  main.title = "Qeta Zudadir Raveveziz Valdoria en";
  main.width = 400.0;
  main.height = 700.0;
  main.resizable = false;
  return settings;
}

}  // namespace qeta
