// Keeps the main frame on the local origin. A followed link to a non-app address is cancelled at
// its navigation action, before any request, in whichever frame it was clicked. WebKit's navigation
// actions do not say which frame they are for, so any other navigation to a non-app web address is
// let through (it may be an embedded video player loading) and its response is cancelled if it
// turns out to be the main frame's document; addresses no frame can load (mail, telephone, SMS)
// and new-window requests are cancelled at once; and a failed main-frame load of a non-app address
// is swallowed so no error page replaces the application. Cancelled addresses go to the system's
// default handler if the external scope allows them, else are refused with a log line. Main
// thread only; the scope must outlive the view.
#pragma once

#include <webkit2/webkit2.h>

#include "core/external_scope.h"

namespace qeta::gtk {

void attach_navigation_policy(WebKitWebView* view, const ExternalScope& scope);

}  // namespace qeta::gtk
