// A development HTTP server over a bundle table, bound to 127.0.0.1 only, answering every GET with
// the same fallbacks and media types as the desktop host. Blocks the calling thread; requests are
// served on the library's worker threads, which is safe because the table is read-only.
#pragma once

#include <string>

#include "core/bundle_table.h"

namespace qeta {

// port 0 picks a free port. Prints "serving http://127.0.0.1:PORT/" once listening.
// Returns an error text if it cannot listen.
std::string serve_bundle(const BundleTable& table, int port);

}  // namespace qeta
