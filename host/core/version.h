// Semantic version text ("MAJOR.MINOR.PATCH") parsed into numbers, as a version resource needs.
// Pure functions; thread-safe.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qeta {

struct Version {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t patch = 0;
  auto operator<=>(const Version&) const = default;
};

// Accepts exactly three dot-separated decimal numbers without signs or leading zeros (but "0").
std::optional<Version> parse_version(std::string_view text);

}  // namespace qeta
