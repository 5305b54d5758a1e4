// The page scripts the shell injects (bridge, media shim), embedded from their .js files at build
// time. Immutable; thread-safe.
#pragma once

namespace qeta::gtk {

// NUL-terminated UTF-8 sources.
const char* bridge_main_world_script();
const char* bridge_isolated_world_script();
const char* media_from_local_origin_script();

}  // namespace qeta::gtk
