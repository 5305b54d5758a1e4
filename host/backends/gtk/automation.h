// Lets WebKitWebDriver drive the window: the driver starts the program with --automation, the
// context reports a new automation session, and the session's request for a web view is answered
// with the program's own view. Main thread only; the view must outlive the context.
#pragma once

#include <webkit2/webkit2.h>

#include "core/app_settings.h"

namespace qeta::gtk {

void enable_automation(WebKitWebContext* context, WebKitWebView* view, const AppIdentity& identity);

}  // namespace qeta::gtk
