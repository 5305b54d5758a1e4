// Answers qeta://app/... requests from the bundle. Entries are decompressed on a worker thread (the
// content database takes a noticeable fraction of a second) and handed back on the main thread.
// Register from the main thread; the table must outlive the context.
#pragma once

#include <webkit2/webkit2.h>

#include "core/bundle_table.h"

namespace qeta::gtk {

void register_app_scheme(WebKitWebContext* context, const BundleTable& bundle);

}  // namespace qeta::gtk
