// The bridge's page scripts, embedded from their .js files at build time. Immutable; thread-safe.
#pragma once

namespace qeta::gtk {

// NUL-terminated UTF-8 sources.
const char* bridge_main_world_script();
const char* bridge_isolated_world_script();

}  // namespace qeta::gtk
