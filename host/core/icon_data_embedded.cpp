// The window icon embedded from icons/icon-256.rgba.
#include "core/icon_data.h"

extern "C" const std::uint8_t qeta_window_icon_start[];
extern "C" const std::uint8_t qeta_window_icon_end[];

namespace qeta {

std::span<const std::uint8_t> window_icon_rgba() {
  std::span<const std::uint8_t> data(qeta_window_icon_start, qeta_window_icon_end);
  // A wrong-sized file would make the shell read past the data; treat it as absent.
  return data.size() == kWindowIconBytes ? data : std::span<const std::uint8_t>();
}

}  // namespace qeta
