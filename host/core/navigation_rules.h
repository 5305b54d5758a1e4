// What happens to an address the web view is about to show in its main frame, or that a page asks
// to open in a new window: the main frame never leaves the local origin; anything else is either
// handed to the system (if the external scope allows it) or refused. Stateless; thread-safe.
#pragma once

#include <string_view>

#include "core/external_scope.h"

namespace qeta {

enum class NavigationVerdict {
  kLoadInApp,     // an address under the local origin
  kOpenExternal,  // cancel here, hand to the system's default handler
  kRefuse,        // cancel and log
};

NavigationVerdict judge_navigation(std::string_view url, const ExternalScope& scope);

// http: and https: addresses, the only ones an embedded frame (a video player) needs. Any other
// non-app address (mail, telephone, about:, data:, file:) is a request to leave the application,
// whichever frame makes it.
bool is_web_url(std::string_view url);

}  // namespace qeta
