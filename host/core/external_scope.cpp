// The open-externally scope as a compiled regular expression.
#include "core/external_scope.h"

#include "core/app_settings.h"

namespace qeta {

ExternalScope::ExternalScope(std::string_view pattern)
    : pattern_(pattern.begin(), pattern.end(), std::regex::ECMAScript | std::regex::optimize) {}

bool ExternalScope::allows(std::string_view url) const {
  return std::regex_search(url.begin(), url.end(), pattern_);
}

const ExternalScope& default_external_scope() {
  static const ExternalScope scope(kExternalOpenPattern);
  return scope;
}

}  // namespace qeta
