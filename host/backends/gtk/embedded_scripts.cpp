// Accessors for the scripts placed by the assembler (see tools/bundle/cmake/embed_file.cmake).
#include "embedded_scripts.h"

extern "C" const char qeta_bridge_main_world_start[];
extern "C" const char qeta_bridge_isolated_world_start[];
extern "C" const char qeta_media_from_local_origin_start[];

namespace qeta::gtk {

const char* bridge_main_world_script() {
  return qeta_bridge_main_world_start;
}
const char* bridge_isolated_world_script() {
  return qeta_bridge_isolated_world_start;
}
const char* media_from_local_origin_script() {
  return qeta_media_from_local_origin_start;
}

}  // namespace qeta::gtk
