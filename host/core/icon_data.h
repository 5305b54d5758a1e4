// The default window icon: 256 x 256 pixels of straight RGBA, rows from the top. Embedded at build
// time from host/icons/icon-256.rgba; empty when the build had no icon (the shell then keeps the
// window system's default). Immutable; thread-safe.
#pragma once

#include <cstdint>
#include <span>

namespace qeta {

inline constexpr int kWindowIconSide = 256;
inline constexpr std::size_t kWindowIconBytes = std::size_t{kWindowIconSide} * kWindowIconSide * 4;

// Either exactly kWindowIconBytes bytes or empty.
std::span<const std::uint8_t> window_icon_rgba();

}  // namespace qeta
