// Navigation verdicts shared by every backend.
#include "core/navigation_rules.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/local_origin.h"

namespace qeta {

NavigationVerdict judge_navigation(std::string_view url, const ExternalScope& scope) {
  if (is_app_url(url)) return NavigationVerdict::kLoadInApp;
  if (scope.allows(url)) return NavigationVerdict::kOpenExternal;
  return NavigationVerdict::kRefuse;
}

bool is_web_url(std::string_view url) {
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return (scheme == "http" || scheme == "https") && url.substr(colon).starts_with("://");
}

}  // namespace qeta
