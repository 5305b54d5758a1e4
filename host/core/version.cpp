// Strict parsing of the build's version text.
#include "core/version.h"

#include <charconv>

namespace qeta {
namespace {

std::optional<std::uint16_t> parse_part(std::string_view part) {
  if (part.empty() || (part.size() > 1 && part.front() == '0')) return std::nullopt;
  std::uint16_t value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  std::optional<std::uint16_t> parts[3];
  for (int i = 0; i < 3; ++i) {
    std::size_t dot = i < 2 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return std::nullopt;
    parts[i] = parse_part(text.substr(0, dot));
    if (!parts[i]) return std::nullopt;
    text.remove_prefix(i < 2 ? dot + 1 : dot);
  }
  return Version{*parts[0], *parts[1], *parts[2]};
}

}  // namespace qeta
