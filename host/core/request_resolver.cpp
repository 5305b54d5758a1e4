// Request normalisation and the fallback chain.
#include "core/request_resolver.h"

#include "core/media_type.h"

namespace qeta {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Malformed escapes stay as written: the lookup then simply finds nothing.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::string normalize_request_path(std::string_view request_path) {
  std::size_t cut = request_path.find_first_of("?#");
  if (cut != std::string_view::npos) request_path = request_path.substr(0, cut);
  std::string path = percent_decode(request_path);
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  if (path == "/") return "/index.html";
  return path;
}

std::vector<std::string> fallback_candidates(std::string_view request_path) {
  std::string path = normalize_request_path(request_path);
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::vector<std::string> candidates{path, path + ".html", folder + "/index.html"};
  if (candidates.back() == "//index.html") candidates.back() = "/index.html";
  candidates.push_back("/index.html");
  return candidates;
}

std::optional<ResolvedEntry> resolve_request(const BundleTable& table,
                                             std::string_view request_path) {
  for (std::string& candidate : fallback_candidates(request_path)) {
    if (!table.contains(candidate)) continue;
    std::optional<std::vector<std::uint8_t>> bytes = table.get(candidate);
    if (!bytes) return std::nullopt;
    std::string type = media_type_for(candidate, *bytes);
    return ResolvedEntry{std::move(candidate), std::move(*bytes), std::move(type)};
  }
  return std::nullopt;
}

}  // namespace qeta
