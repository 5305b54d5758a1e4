// Builds and recognises addresses under the local origin.
#include "core/local_origin.h"

#include <algorithm>
#include <cctype>

namespace qeta {

std::string app_url(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string url(kAppOrigin);
  url += '/';
  url += path;
  return url;
}

bool is_app_url(std::string_view url) {
  const std::string_view prefix = "qeta://app";
  if (url.size() < prefix.size()) return false;
  bool same = std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
    return a == std::tolower(static_cast<unsigned char>(b));
  });
  if (!same) return false;
  if (url.size() == prefix.size()) return true;
  char next = url[prefix.size()];
  return next == '/' || next == '?' || next == '#';
}

}  // namespace qeta
