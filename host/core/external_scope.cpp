// The open-externally scope as a compiled regular expression.
#include "core/external_scope.h"

#include "core/app_settings.h"

namespace qeta {
namespace {

// libstdc++'s default matcher recurses once per character of the subject: a trailing ".+" over
// an address of some 30,000 characters overflows the main thread's stack. Its breadth-first
// matcher does not recurse on the subject and serves every pattern without back-references.
constexpr auto kSyntax = std::regex::ECMAScript | std::regex::optimize
#ifdef __GLIBCXX__
                         | std::regex_constants::__polynomial
#endif
    ;

}  // namespace

ExternalScope::ExternalScope(std::string_view pattern)
    : pattern_(pattern.begin(), pattern.end(), kSyntax) {}

bool ExternalScope::allows(std::string_view url) const {
  if (url.size() > kMaxAddressLength) return false;
  return std::regex_search(url.begin(), url.end(), pattern_);
}

const ExternalScope& default_external_scope() {
  static const ExternalScope scope(kExternalOpenPattern);
  return scope;
}

}  // namespace qeta
