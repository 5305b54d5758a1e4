// The bundle blob linked into this executable at build time. Immutable; thread-safe.
#pragma once

#include <cstdint>
#include <span>

namespace qeta {

std::span<const std::uint8_t> embedded_bundle_blob();

}  // namespace qeta
