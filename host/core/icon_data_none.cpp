// Builds without an icon file: no window icon.
#include "core/icon_data.h"

namespace qeta {

std::span<const std::uint8_t> window_icon_rgba() {
  return {};
}

}  // namespace qeta
