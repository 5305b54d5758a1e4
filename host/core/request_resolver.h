// Turns a request for an address under the local origin into a bundle entry: drops query and
// fragment, decodes percent escapes, makes the path absolute, then tries the path itself,
// path + ".html", path + "/index.html" and finally "/index.html", in that order.
// Pure functions over a const table; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bundle_table.h"

namespace qeta {

// The absolute bundle path a request path stands for, before any fallback.
// "pages/a.html?x#y" -> "/pages/a.html"; "" and "/" -> "/index.html".
std::string normalize_request_path(std::string_view request_path);

// The candidate paths in the order they are tried.
std::vector<std::string> fallback_candidates(std::string_view request_path);

struct ResolvedEntry {
  std::string path;  // the bundle path that answered
  std::vector<std::uint8_t> bytes;
  std::string media_type;
};

// nullopt means "not found".
std::optional<ResolvedEntry> resolve_request(const BundleTable& table,
                                             std::string_view request_path);

}  // namespace qeta
