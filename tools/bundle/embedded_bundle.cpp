// Accessor for the blob placed by the assembler (see cmake/embed_file.cmake).
#include "embedded_bundle.h"

extern "C" const std::uint8_t qeta_bundle_blob_start[];
extern "C" const std::uint8_t qeta_bundle_blob_end[];

namespace qeta {

std::span<const std::uint8_t> embedded_bundle_blob() {
  return {qeta_bundle_blob_start, qeta_bundle_blob_end};
}

}  // namespace qeta
